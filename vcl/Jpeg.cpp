#include "vcl/Jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "rtl/Cp1251.h"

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

}  // namespace

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>();
  copy->image_ = image_;
  return copy;
}

void TJPEGImage::LoadFromFile(const AnsiString& fileName) {
  QFile file(QString::fromStdU16String(rtl::Cp1251ToUtf16(fileName)));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
  const QByteArray data = file.readAll();
  LoadFromMemory(data.constData(), static_cast<std::size_t>(data.size()));
}

void TJPEGImage::LoadFromMemory(const void* data, std::size_t size) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;
  // Everything that must survive the longjmp lives outside this frame's locals or is volatile.
  QImage decoded;
  if (setjmp(err.jump)) {
    const int code = err.pub.msg_code;
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error("JPEG error #" + std::to_string(code) + ": " + err.message);
  }
  if (size == 0) {
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error("JPEG error #0: empty data");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  decoded = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = decoded.scanLine(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  image_ = std::move(decoded);
}
