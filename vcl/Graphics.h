/*
 * Declares the values that controls paint with. TColor is a 32-bit number with a flag bit for
 * palette colours. TFont, TBrush and TPen expose properties whose setters store a field and fire
 * OnChange. TGraphic holds a decoded QImage that subclasses fill in LoadFromFile and copy through
 * Clone. TPicture owns at most one graphic and reports zero size when it has none.
 */
#pragma once
// Colours, fonts, brushes, pens and pictures.
#include <cstdint>
#include <functional>
#include <memory>

#include <QColor>
#include <QFont>
#include <QImage>

#include "rtl/SysUtils.h"
#include "vcl/Classes.h"

// Only references to QPainter appear here, so a forward declaration is enough.
class QPainter;

// 0x00BBGGRR; the high bit marks a system colour whose low byte is its index.
using TColor = std::uint32_t;

// Each constant uses the 0x00BBGGRR layout, so clRed is 0x0000FF and clBlue is 0xFF0000.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

// Each system colour is the 0x80000000 flag plus an index that ColorToQColor maps to a palette
// role at each call, so it follows the current palette.
inline constexpr TColor clScrollBar = 0x80000000;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowFrame = 0x80000006;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clGrayText = 0x80000011;
inline constexpr TColor clBtnText = 0x80000012;
inline constexpr TColor clBtnHighlight = 0x80000014;
inline constexpr TColor cl3DDkShadow = 0x80000015;
inline constexpr TColor cl3DLight = 0x80000016;
inline constexpr TColor clInfoText = 0x80000017;
inline constexpr TColor clInfoBk = 0x80000018;

// System colours come from the application palette.
QColor ColorToQColor(TColor color);

inline constexpr int DEFAULT_CHARSET = 1;

// These are powers of two, so styles combine with |: fsBold | fsItalic gives 3.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont : public TObject {
 public:
  TFont();

  Property<AnsiString> Name;
  Property<int> Height;  // pixels; the classic negative form means the same size
  Property<int> Size;    // points at 96 dpi
  Property<TColor> Color;
  Property<int> Charset;
  Property<unsigned> Style;  // TFontStyle bits

  void Assign(const TFont& source);
  QFont ToQFont() const;
  // Returns the pixel height regardless of sign: both 11 and -11 give 11.
  int PixelSize() const { return height_ < 0 ? -height_ : height_; }

  // Fired after every setter and after Assign.
  std::function<void()> OnChange;

 private:
  const AnsiString& GetName() const { return name_; }
  void SetName(const AnsiString& value);
  int GetHeight() const { return height_; }
  void SetHeight(int value);
  int GetSize() const;
  void SetSize(int value);
  TColor GetColor() const { return color_; }
  void SetColor(TColor value);
  int GetCharset() const { return charset_; }
  void SetCharset(int value);
  unsigned GetStyle() const { return style_; }
  void SetStyle(unsigned value);
  void Changed();
  AnsiString name_;
  // The classic negative form of 11 pixels, which Size reports as 8 points.
  int height_ = -11;
  // A system colour, resolved from the palette each time ToQFont's caller converts it.
  TColor color_ = clWindowText;
  int charset_ = DEFAULT_CHARSET;
  unsigned style_ = 0;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TObject {
 public:
  TBrush();
  Property<TColor> Color;
  Property<TBrushStyle> Style;
  std::function<void()> OnChange;

 private:
  TColor GetColor() const { return color_; }
  void SetColor(TColor value);
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle value);
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

enum TPenStyle { psSolid, psDash, psDot, psClear };

class TPen : public TObject {
 public:
  TPen();
  Property<TColor> Color;
  Property<int> Width;
  Property<TPenStyle> Style;
  std::function<void()> OnChange;

 private:
  TColor GetColor() const { return color_; }
  void SetColor(TColor value);
  int GetWidth() const { return width_; }
  void SetWidth(int value);
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle value);
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

// A file that cannot be opened, and a picture format the program does not know.
class EFOpenError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
class EInvalidGraphic : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// A decoded picture; subclasses fill the image from their own format.
class TGraphic : public TObject {
 public:
  // Returns a new object owned by the caller; TPicture::Assign depends on this to hold a graphic
  // of its own.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  virtual void LoadFromFile(const AnsiString& fileName) = 0;

  // The size comes from the decoded image: a null image reports 0 by 0 and Empty is true.
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  const QImage& Image() const { return image_; }
  void Draw(QPainter& painter, int x, int y) const;

 protected:
  // Stays null until a subclass fills it; Draw paints nothing for a null image.
  QImage image_;
};

class TPicture : public TObject {
 public:
  TPicture();

  // Setting copies the graphic, as the classic picture does.
  Property<TGraphic*> Graphic;
  // With no graphic, the picture reports a width and height of zero.
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // Picks the format by extension (.jpg/.jpeg); paths may be Qt resources (":/...").
  void LoadFromFile(const AnsiString& fileName);
  // Also the setter behind Graphic; fires OnChange after the graphic is replaced.
  void Assign(const TGraphic* graphic);

  std::function<void()> OnChange;

 private:
  TGraphic* GetGraphic() const { return graphic_.get(); }
  // The picture owns its graphic. Graphic returns a non-owning pointer that a later Assign or a
  // successful LoadFromFile leaves dangling.
  std::unique_ptr<TGraphic> graphic_;
};
