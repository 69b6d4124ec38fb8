#pragma once
// JPEG pictures, decoded with libjpeg.
#include <cstddef>

#include "rtl/SysUtils.h"
#include "vcl/Graphics.h"

// libjpeg's complaint about a picture it cannot decode.
class EJPEG : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TJPEGImage : public TGraphic {
 public:
  std::unique_ptr<TGraphic> Clone() const override;
  // CP1251 path; Qt resource paths (":/...") work too. A missing file throws EFOpenError, a broken one EJPEG.
  void LoadFromFile(const AnsiString& fileName) override;
  void LoadFromMemory(const void* data, std::size_t size);
};
