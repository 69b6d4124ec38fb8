#include "vcl/Jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "assets/Pixels.h"
#include "vcl/qt/Text.h"

namespace {

// libjpeg's default error handler calls exit(); ours jumps back into LoadFromMemory instead.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // warnings stay quiet

// What libjpeg works on lives in the caller's frame: locals of the frame that calls setjmp hold
// indeterminate values after the jump, and a longjmp must skip no destructor.
struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
};

// Decodes into `out` (the caller's); false when libjpeg raised an error, with the message in d.err.
bool Decode(Decoder& d, const unsigned char* data, unsigned long size, QImage& out) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  jpeg_mem_src(&d.cinfo, data, size);
  jpeg_read_header(&d.cinfo, TRUE);
  // Straight into the layout the screen takes (0xffRRGGBB words), so no paint converts it.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  d.cinfo.out_color_space = JCS_EXT_BGRA;
#else
  d.cinfo.out_color_space = JCS_EXT_ARGB;
#endif
  jpeg_start_decompress(&d.cinfo);
  out = QImage(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB32);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW row = out.scanLine(int(d.cinfo.output_scanline));
    jpeg_read_scanlines(&d.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

}  // namespace

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>();
  copy->image_ = image_;
  return copy;
}

void TJPEGImage::LoadFromFile(const AnsiString& fileName) {
  const QString path = vcl::qt::ToQString(fileName);
  // A picture compiled into the program comes with its pixels, decoded by LoadFromMemory when the
  // program was built (assets/decode_picture.cpp).
  if (path.startsWith(QLatin1Char(':')) &&
      assets::LoadPixels(path + QLatin1String(".pixels"), QImage::Format_RGB32, image_))
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  const QByteArray data = file.readAll();
  LoadFromMemory(data.constData(), static_cast<std::size_t>(data.size()));
}

void TJPEGImage::LoadFromMemory(const void* data, std::size_t size) {
  if (size == 0) throw EJPEG("JPEG error #0: empty data");
  Decoder d{};
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = ErrorExit;
  d.err.pub.output_message = OutputMessage;
  QImage decoded;
  const bool ok = Decode(d, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size), decoded);
  jpeg_destroy_decompress(&d.cinfo);  // safe on a struct never created: it checks for its memory
  if (!ok) throw EJPEG("JPEG error #" + std::to_string(d.err.pub.msg_code) + ": " + d.err.message);
  image_ = std::move(decoded);
}
