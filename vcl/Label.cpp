#include <QFontMetrics>
#include <QLabel>

#include "rtl/Cp1251.h"
#include "vcl/StdCtrls.h"

TLabel::TLabel(TComponent* AOwner)
    : TControl(AOwner),
      Caption([this] { return caption_; },
              [this](const AnsiString& v) {
                if (v == caption_) return;
                caption_ = v;
                // A loader may set the count a million times in one handler: measure once, when
                // the size is asked for or the handler ends.
                boundsStale_ = true;
                MarkDirty();
              }),
      AutoSize([this] { return autoSize_; },
               [this](const bool& v) {
                 autoSize_ = v;
                 AdjustBounds();
               }) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetWidget(label);
}

QLabel* TLabel::Label() const { return static_cast<QLabel*>(Widget()); }

void TLabel::WriteDeferred() {
  Label()->setText(QString::fromStdU16String(rtl::Cp1251ToUtf16(caption_)));
  if (boundsStale_) AdjustBounds();
}

int TLabel::GetWidth() const {
  if (boundsStale_) const_cast<TLabel*>(this)->AdjustBounds();
  return TControl::GetWidth();
}

int TLabel::GetHeight() const {
  if (boundsStale_) const_cast<TLabel*>(this)->AdjustBounds();
  return TControl::GetHeight();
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
  const QString text = QString::fromStdU16String(rtl::Cp1251ToUtf16(caption_));
  SetBounds(GetLeft(), GetTop(), QFontMetrics(Widget()->font()).horizontalAdvance(text), height);
}
