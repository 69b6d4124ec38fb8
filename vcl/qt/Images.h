#pragma once
// Pictures read by the format their name says. Qt's reader, asked to guess, first loads every
// image-format plugin installed to ask each whether it knows the file: three shared libraries
// mapped and relocated at start-up for the program's own PNG icons, which Qt reads itself.
#include <QImage>
#include <QString>

namespace vcl::qt {

// A PNG by its name read by Qt's own reader, anything else as Qt guesses it; null on failure.
QImage ReadImage(const QString& path);

}  // namespace vcl::qt
