// Build step: decodes a JPEG with the program's own decoder (TJPEGImage::LoadFromMemory, libjpeg)
// and writes its pixels in the form TJPEGImage finds beside a picture compiled into the program:
//
//   decode_picture IN.jpg OUT.pixels
//
// OUT holds the width and the height as 32-bit little-endian words, then the rows top down, each
// pixel a 32-bit 0xffRRGGBB word in the machine's order (QImage::Format_RGB32).
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "vcl/Jpeg.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.jpg OUT.pixels\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::perror(argv[1]);
    return 1;
  }
  TJPEGImage picture;
  try {
    picture.LoadFromMemory(bytes.data(), bytes.size());
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.Message.c_str());
    return 1;
  }
  const QImage& image = picture.Image();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  bool ok = true;
  for (const std::uint32_t v : {std::uint32_t(image.width()), std::uint32_t(image.height())}) {
    const unsigned char le[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                 static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    ok &= std::fwrite(le, 1, 4, out) == 4;
  }
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) ok &= std::fwrite(image.constScanLine(y), 1, rowBytes, out) == rowBytes;
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
