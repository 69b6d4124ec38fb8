#pragma once
// Pictures decoded when the program is built (decode_picture) and compiled in beside the file they
// come from: the width and the height as 32-bit little-endian words, then the rows top down, each
// pixel a 32-bit word in the machine's order. A program shows them where they lie in the executable
// instead of decoding the file into fresh memory at every start.
#include <QImage>
#include <QResource>
#include <QString>
#include <cstdint>
#include <cstdio>

namespace assets {

// The pixels of a compiled-in resource in `format` (a 32-bit one), or false if it is not such a
// resource. Rows stay where they lie; a paint only reads them.
inline bool LoadPixels(const QString& resource, QImage::Format format, QImage& out) {
  const QResource pixels(resource);
  if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() < 8) return false;
  const auto* data = pixels.data();
  const auto word = [data](int at) {
    return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
           std::uint32_t(data[at + 3]) << 24;
  };
  const std::uint32_t width = word(0), height = word(4);
  if (width == 0 || height == 0 || width > 0x4000 || height > 0x4000 ||
      std::uint64_t(pixels.size()) != 8 + std::uint64_t(width) * height * 4)
    return false;
  const QImage shown(data + 8, int(width), int(height), int(width * 4), format);
  // QImage takes rows of 32-bit words only where they are so aligned; elsewhere a copy of them.
  out = reinterpret_cast<std::uintptr_t>(data + 8) % alignof(std::uint32_t) == 0 ? shown : shown.copy();
  return true;
}

// Writes a 32-bit image in that form; false (and no file) if it could not.
inline bool WritePixels(const QImage& image, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  bool ok = image.depth() == 32;
  for (const std::uint32_t v : {std::uint32_t(image.width()), std::uint32_t(image.height())}) {
    const unsigned char le[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                 static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    ok = ok && std::fwrite(le, 1, 4, out) == 4;
  }
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; ok && y < image.height(); ++y) ok = std::fwrite(image.constScanLine(y), 1, rowBytes, out) == rowBytes;
  if (std::fclose(out) != 0 || !ok) {
    std::remove(path);
    return false;
  }
  return true;
}

}  // namespace assets
