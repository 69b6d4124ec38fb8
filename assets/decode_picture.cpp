// Build step: decodes a picture and writes its pixels in the form a program finds beside a picture
// compiled into it (assets/Pixels.h):
//
//   decode_picture IN.jpg|IN.png OUT.pixels
//
// A JPEG with the program's own decoder (TJPEGImage::LoadFromMemory, libjpeg), in 0xffRRGGBB words
// (QImage::Format_RGB32); a PNG with Qt's reader, in QImage::Format_ARGB32.
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/Pixels.h"
#include "vcl/Jpeg.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.jpg|IN.png OUT.pixels\n", argv[0]);
    return 2;
  }
  // A PNG as Qt's own reader gives it (rows of Format_ARGB32 for the icons' RGBA).
  if (std::string(argv[1]).ends_with(".png")) {
    const QImage image = QImageReader(QString::fromLocal8Bit(argv[1]), "png").read();
    if (image.isNull() || image.format() != QImage::Format_ARGB32) {
      std::fprintf(stderr, "%s: not an RGBA PNG\n", argv[1]);
      return 1;
    }
    if (!assets::WritePixels(image, argv[2])) {
      std::perror(argv[2]);
      return 1;
    }
    return 0;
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
  if (!assets::WritePixels(picture.Image(), argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
