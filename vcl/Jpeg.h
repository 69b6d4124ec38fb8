#pragma once
// JPEG pictures, decoded with libjpeg.
#include <cstddef>

#include "vcl/Graphics.h"

class TJPEGImage : public TGraphic {
 public:
  std::unique_ptr<TGraphic> Clone() const override;
  // CP1251 path; Qt resource paths (":/...") work too. A broken file throws std::runtime_error.
  void LoadFromFile(const AnsiString& fileName) override;
  void LoadFromMemory(const void* data, std::size_t size);
};
