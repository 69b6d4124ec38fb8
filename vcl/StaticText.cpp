#include <QLabel>

#include "vcl/StdCtrls.h"
#include "vcl/qt/Text.h"

TStaticText::TStaticText(TComponent* AOwner)
    : TWinControl(AOwner, new QLabel),
      Caption(this, &TStaticText::GetCaption, &TStaticText::SetCaption),
      FocusControl(this, &TStaticText::GetFocusControl, &TStaticText::SetFocusControl) {
  auto* label = static_cast<QLabel*>(Widget());
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetWidget(label);  // TakesFocus() is false: static text never takes the focus
}

void TStaticText::SetCaption(const AnsiString& value) {
  caption_ = value;
  static_cast<QLabel*>(Widget())->setText(vcl::qt::ToQString(value));
}

void TStaticText::SetFocusControl(TWinControl* value) {
  focusControl_ = value;
  // As the field's buddy the caption also names it for screen readers.
  static_cast<QLabel*>(Widget())->setBuddy(value ? value->Widget() : nullptr);
}
