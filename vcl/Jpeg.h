#pragma once
// JPEG pictures, decoded with libjpeg.
#include <cstddef>
#include <future>
#include <memory>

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

// A JPEG file decoding on a thread of its own from construction on, so that a form builds its other
// controls meanwhile. Take() waits for it and hands over the picture, or throws what LoadFromFile
// would have thrown; the destructor waits for a decoding never taken.
class TJPEGDecoding {
 public:
  explicit TJPEGDecoding(const AnsiString& fileName);
  std::unique_ptr<TJPEGImage> Take();

 private:
  std::future<std::unique_ptr<TJPEGImage>> result_;
};
