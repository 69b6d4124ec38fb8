#include <QLabel>

#include "vcl/StdCtrls.h"
#include "vcl/qt/Text.h"

TStaticText::TStaticText(TComponent* AOwner)
    : TWinControl(AOwner),
      Caption([this] { return caption_; },
              [this](const AnsiString& v) {
                caption_ = v;
                static_cast<QLabel*>(Widget())->setText(vcl::qt::ToQString(v));
              }),
      FocusControl([this] { return focusControl_; },
                   [this](TWinControl* const& v) {
                     focusControl_ = v;
                     // As the field's buddy the caption also names it for screen readers.
                     static_cast<QLabel*>(Widget())->setBuddy(v ? v->Widget() : nullptr);
                   }) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetWidget(label);  // TakesFocus() is false: static text never takes the focus
}
