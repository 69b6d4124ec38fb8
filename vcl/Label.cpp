#include <QFontMetrics>
#include <QLabel>

#include "vcl/StdCtrls.h"
#include "vcl/qt/Text.h"

TLabel::TLabel(TComponent* AOwner)
    : TControl(AOwner),
      Caption(this, &TLabel::GetCaption, &TLabel::SetCaption),
      AutoSize(this, &TLabel::GetAutoSize, &TLabel::SetAutoSize) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetWidget(label);
}

QLabel* TLabel::Label() const { return static_cast<QLabel*>(Widget()); }

void TLabel::SetCaption(const AnsiString& value) {
  if (value == caption_) return;
  caption_ = value;
  // A loader may set the count a million times in one handler: measure once, when the size is
  // asked for or the handler ends.
  boundsStale_ = true;
  MarkDirty();
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustBounds();
}

void TLabel::WriteDeferred() {
  Label()->setText(vcl::qt::ToQString(caption_));
  if (boundsStale_) AdjustBounds();
}

void TLabel::SettleBounds() {
  if (boundsStale_) AdjustBounds();
}

void TLabel::ApplyFont() {
  TControl::ApplyFont();
  AdjustBounds();
}

// A tool bar packs the next control right after this text.
void TLabel::AdjustBounds() {
  boundsStale_ = false;
  if (!autoSize_ || !Widget()) return;
  const QFontMetrics fm(Widget()->font());
  // An empty caption measures as one space, so an empty label keeps a small width.
  const QString text = caption_.empty() ? QStringLiteral(" ")
                                        : vcl::qt::ToQString(caption_);
  SetBounds(GetLeft(), GetTop(), fm.horizontalAdvance(text), fm.height());
}
