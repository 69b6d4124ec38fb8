#include "vcl/Graphics.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>

#include "vcl/Jpeg.h"
#include "vcl/qt/Text.h"

QColor ColorToQColor(TColor color) {
  // The high bit marks a system colour and its low byte picks a palette role; an index not listed,
  // such as clScrollBar's 0, falls back to the window background.
  if (color & 0x80000000u) {
    const QPalette pal = QApplication::palette();
    switch (color & 0xFFu) {
      case 5: return pal.color(QPalette::Base);
      case 6: return pal.color(QPalette::Shadow);
      case 8: return pal.color(QPalette::WindowText);
      case 13: return pal.color(QPalette::Highlight);
      case 14: return pal.color(QPalette::HighlightedText);
      case 15: return pal.color(QPalette::Button);
      case 16: return pal.color(QPalette::Dark);
      case 17: return pal.color(QPalette::Disabled, QPalette::WindowText);
      case 18: return pal.color(QPalette::ButtonText);
      case 20: return pal.color(QPalette::Light);
      case 21: return pal.color(QPalette::Shadow);
      case 22: return pal.color(QPalette::Midlight);
      case 23: return pal.color(QPalette::ToolTipText);
      case 24: return pal.color(QPalette::ToolTipBase);
      default: return pal.color(QPalette::Window);
    }
  }
  // The layout is 0x00BBGGRR, so red is the lowest byte: clMaroon 0x000080 gives QColor(128, 0,
  // 0).
  return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

namespace {
// The classic design font does not exist here; any of these has Cyrillic at the same pixel size.
const QStringList& ClassicFontStandIns() {
  static const QStringList families = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  return families;
}

void InstallFontSubstitutes() {
  static const bool done = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), ClassicFontStandIns());
    return true;
  }();
  (void)done;
}

// The classic font is asked for by the name of its installed stand-in, which Qt would pick through
// the substitutes anyway: asked for the missing family, Qt first has fontconfig sort every font
// for that family's fallbacks, for each style, a tenth of the program's start-up.
QString FamilyFor(const AnsiString& name) {
  const QString family = vcl::qt::ToQString(name);
  if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) != 0) return family;
  static const QString standIn = [&family] {
    for (const QString& f : ClassicFontStandIns())
      if (QFontDatabase::hasFamily(f)) return f;
    return family;
  }();
  return standIn;
}
}  // namespace

TFont::TFont()
    : Name(this, &TFont::GetName, &TFont::SetName),
      Height(this, &TFont::GetHeight, &TFont::SetHeight),
      Size(this, &TFont::GetSize, &TFont::SetSize),
      Color(this, &TFont::GetColor, &TFont::SetColor),
      Charset(this, &TFont::GetCharset, &TFont::SetCharset),
      Style(this, &TFont::GetStyle, &TFont::SetStyle),
      name_("MS Sans Serif") {}

void TFont::SetName(const AnsiString& value) {
  name_ = value;
  Changed();
}
void TFont::SetHeight(int value) {
  height_ = value;
  Changed();
}
// Converts pixels to points at 96 dpi, rounding to nearest by adding half of 96: the default 11
// pixels gives (792 + 48) / 96 = 8 points.
int TFont::GetSize() const { return (PixelSize() * 72 + 48) / 96; }
void TFont::SetSize(int value) {
  // This is the inverse, stored in the classic negative form: 8 points gives -((768 + 36) / 72) =
  // -11, so size 8 round-trips to the default height.
  height_ = -((value * 96 + 36) / 72);
  Changed();
}
void TFont::SetColor(TColor value) {
  color_ = value;
  Changed();
}
void TFont::SetCharset(int value) {
  charset_ = value;
  Changed();
}
void TFont::SetStyle(unsigned value) {
  style_ = value;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

// Copies the stored fields and fires one change notification, not one per field; OnChange itself
// is not copied.
void TFont::Assign(const TFont& source) {
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  charset_ = source.charset_;
  style_ = source.style_;
  Changed();
}

QFont TFont::ToQFont() const {
  InstallFontSubstitutes();
  QFont f(FamilyFor(name_));
  // A height of 0 sets no size, so 11 pixels is used instead.
  f.setPixelSize(PixelSize() > 0 ? PixelSize() : 11);
  f.setBold(style_ & fsBold);
  f.setItalic(style_ & fsItalic);
  f.setUnderline(style_ & fsUnderline);
  f.setStrikeOut(style_ & fsStrikeOut);
  return f;
}

TBrush::TBrush()
    : Color(this, &TBrush::GetColor, &TBrush::SetColor), Style(this, &TBrush::GetStyle, &TBrush::SetStyle) {}

void TBrush::SetColor(TColor value) {
  color_ = value;
  if (OnChange) OnChange();
}
void TBrush::SetStyle(TBrushStyle value) {
  style_ = value;
  if (OnChange) OnChange();
}

TPen::TPen()
    : Color(this, &TPen::GetColor, &TPen::SetColor),
      Width(this, &TPen::GetWidth, &TPen::SetWidth),
      Style(this, &TPen::GetStyle, &TPen::SetStyle) {}

void TPen::SetColor(TColor value) {
  color_ = value;
  if (OnChange) OnChange();
}
void TPen::SetWidth(int value) {
  width_ = value;
  if (OnChange) OnChange();
}
void TPen::SetStyle(TPenStyle value) {
  style_ = value;
  if (OnChange) OnChange();
}

void TGraphic::Draw(QPainter& painter, int x, int y) const {
  if (!image_.isNull()) painter.drawImage(x, y, image_);
}

TPicture::TPicture() : Graphic(this, &TPicture::GetGraphic, &TPicture::Assign) {}

void TPicture::Assign(const TGraphic* graphic) {
  // The picture keeps its own object from Clone, so the caller keeps ownership of its graphic;
  // null empties the picture.
  graphic_ = graphic ? graphic->Clone() : nullptr;
  if (OnChange) OnChange();
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
  // The extension is everything after the last dot, lowered in ASCII: "Photo.JPG" gives "jpg". A
  // name with no dot gives an empty extension and the throw below.
  const auto dot = fileName.rfind('.');
  AnsiString ext = dot == AnsiString::npos ? AnsiString() : fileName.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (ext != "jpg" && ext != "jpeg" && ext != "jpe")
    throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  auto jpeg = std::make_unique<TJPEGImage>();
  // The file is loaded into a new object first, so if this throws, the current graphic stays and
  // OnChange is not fired.
  jpeg->LoadFromFile(fileName);
  graphic_ = std::move(jpeg);
  if (OnChange) OnChange();
}
