#pragma once
// The display as another program sees it: a second X connection, apart from Qt's.
#include <QRgb>
#include <QList>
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
  // From now on, notes every size the server gives the window (its ConfigureNotify events).
  void WatchSizes(unsigned long window) const;
  // The sizes noted so far, in order, each once when it changed.
  QList<QSize> SizesSeen() const;

 private:
  struct Connection;
  std::unique_ptr<Connection> c_;
};
