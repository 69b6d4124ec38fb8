#include "vcl/qt/Images.h"

#include <QImageReader>

namespace vcl::qt {

QImage ReadImage(const QString& path) {
  if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (reader.read(&image)) return image;
  }
  return QImage(path);
}

}  // namespace vcl::qt
