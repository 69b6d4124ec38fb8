#pragma once
// The display as another program sees it: a second X connection, apart from Qt's.
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>

class Onlooker {
 public:
  Onlooker();
  ~Onlooker();
  bool Open() const;
  // True when every pixel of the window's top-left `size` that lies on the window now is `colour`;
  // otherwise *why names the first one that is not.
  bool Uniform(unsigned long window, QSize size, QRgb colour, QString* why) const;

 private:
  struct Connection;
  std::unique_ptr<Connection> c_;
};
