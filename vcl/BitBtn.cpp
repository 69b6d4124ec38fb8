/*
 * Wraps a QPushButton as a classic glyph button: the constructor makes the widget, turns off
 * default-button behaviour and routes Qt's clicked signal into Click. Kind picks a glyph from the
 * assets and passes it to SetGlyph. SetGlyph builds an icon that shows the glyph when the button
 * is enabled and, when it is disabled, a grey outline made by DisabledGlyph.
 */
#include <QIcon>
#include <QImage>
#include <QPushButton>

#include "vcl/Buttons.h"
#include "vcl/Forms.h"
#include "vcl/qt/Images.h"
#include "vcl/qt/Text.h"

TBitBtn::TBitBtn(TComponent* AOwner)
    : TWinControl(AOwner, new QPushButton),
      Caption(this, &TBitBtn::GetCaption, &TBitBtn::SetCaption),
      Kind(this, &TBitBtn::GetKind, &TBitBtn::SetKind),
      Glyph(this, &TBitBtn::GetGlyph, &TBitBtn::SetGlyph) {
  QPushButton* button = Button();
  // Enter and Esc stay unbound: no default button behaviour.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setIconSize(QSize(18, 18));
  // Dispatch runs Click inside the application's handler wrapper, so a thrown exception shows an
  // error box and any dirty controls are synced afterwards.
  QObject::connect(button, &QPushButton::clicked, [this] { TApplication::Dispatch([this] { Click(); }); });
  SetWidget(button);
}

QPushButton* TBitBtn::Button() const { return static_cast<QPushButton*>(Widget()); }

void TBitBtn::SetCaption(const AnsiString& value) {
  caption_ = value;
  Button()->setText(vcl::qt::ToQString(value));
}

void TBitBtn::SetKind(TBitBtnKind value) {
  kind_ = value;
  // Only bkRetry and bkAbort have a resource; every other kind clears the glyph.
  const char* resource = value == bkRetry ? ":/assets/retry.png" : value == bkAbort ? ":/assets/abort.png" : nullptr;
  // No resource for the kind, or one missing: no glyph.
  SetGlyph(resource ? QPixmap::fromImage(vcl::qt::ReadImage(QString::fromLatin1(resource))) : QPixmap());
}

void TBitBtn::Click() { TControl::Click(); }

void TBitBtn::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  QIcon icon;
  if (!glyph.isNull()) {
    icon.addPixmap(glyph, QIcon::Normal);
    icon.addPixmap(DisabledGlyph(glyph), QIcon::Disabled);
  }
  // With a null glyph the icon stays empty, which removes any glyph shown before.
  Button()->setIcon(icon);
}

// The classic disabled look: the dark parts as a grey outline with a white shadow below right.
QPixmap TBitBtn::DisabledGlyph(const QPixmap& glyph) {
  const QImage src = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  auto dark = [&](int x, int y) {
    const QRgb p = src.pixel(x, y);
    // A pixel counts as dark when it is at least half opaque and its grey level is under 192; all
    // other pixels stay transparent in the output.
    return qAlpha(p) >= 128 && qGray(p) < 192;
  };
  // The white shadow pass runs before the grey pass, so grey wins where the two overlap: a dark
  // 2×2 block at (0,0) leaves white only at (2,1), (1,2) and (2,2).
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y) && x + 1 < out.width() && y + 1 < out.height()) out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y)) out.setPixel(x, y, qRgb(128, 128, 128));
  return QPixmap::fromImage(out);
}
