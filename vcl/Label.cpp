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

namespace {
// "MS Sans Serif" is drawn with a substitute; its line heights stay those of the classic bitmap
// font, so a design's label sizes and the positions packed after them hold.
int LineHeight(const TFont& font, const QFontMetrics& fm) {
  if (font.Name() == "MS Sans Serif") {
    switch (font.PixelSize()) {
      case 11: return 13;
      case 13: return 16;
      default: break;
    }
  }
  return fm.height();
}
}  // namespace

// A tool bar packs the next control right after this text.
void TLabel::AdjustBounds() {
  boundsStale_ = false;
  if (!autoSize_ || !Widget()) return;
  const QFontMetricsF fm(Widget()->font());
  const int height = LineHeight(*Font(), QFontMetrics(Widget()->font()));
  // An empty caption is measured as one space, whole pixels only: the classic empty label is
  // 3 pixels wide.
  if (caption_.empty()) {
    SetBounds(GetLeft(), GetTop(), int(fm.horizontalAdvance(QLatin1Char(' '))), height);
    return;
  }
  const QString text = vcl::qt::ToQString(caption_);
  SetBounds(GetLeft(), GetTop(), QFontMetrics(Widget()->font()).horizontalAdvance(text), height);
}
