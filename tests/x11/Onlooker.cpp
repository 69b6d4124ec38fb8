/*
 * Opens an X display connection of its own, separate from Qt's, and uses it to read a window's
 * pixels and the sizes the server reports for it. Uniform checks the pixels. WatchSizes must be
 * called before SizesSeen, which drains the queued configure events and keeps each size once per
 * change. Every call goes through the one shared connection, which Open reports on.
 */
#include "Onlooker.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

struct Onlooker::Connection {
  // Opens the display named by DISPLAY; a failure leaves it null.
  Display* dpy = XOpenDisplay(nullptr);
  ~Connection() {
    if (dpy) XCloseDisplay(dpy);
  }
};

Onlooker::Onlooker() : c_(std::make_unique<Connection>()) {}
Onlooker::~Onlooker() = default;

bool Onlooker::Open() const { return c_->dpy != nullptr; }

bool Onlooker::Uniform(unsigned long window, QSize size, QRgb colour, QString* why) const {
  XWindowAttributes a;
  if (!XGetWindowAttributes(c_->dpy, Window(window), &a)) return *why = "no window", false;
  // Only the overlap of size with the window's current size is checked, and an empty overlap
  // counts as uniform.
  const int w = std::min(size.width(), a.width), h = std::min(size.height(), a.height);
  if (w <= 0 || h <= 0) return true;
  XImage* img = XGetImage(c_->dpy, Window(window), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) return *why = "no image", false;
  bool ok = true;
  for (int y = 0; y < h && ok; ++y)
    for (int x = 0; x < w && ok; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      // Reads the pixel's low 24 bits as 8-bit red, green and blue; the colour's alpha is dropped
      // from the comparison.
      const QRgb rgb = qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
      if (rgb != qRgb(qRed(colour), qGreen(colour), qBlue(colour))) {
        *why = QString("pixel (%1, %2) of %3 x %4 is #%5")
                   .arg(x).arg(y).arg(w).arg(h).arg(rgb & 0xffffff, 6, 16, QChar('0'));
        ok = false;
      }
    }
  XDestroyImage(img);
  return ok;
}

void Onlooker::WatchSizes(unsigned long window) const {
  XSelectInput(c_->dpy, Window(window), StructureNotifyMask);
  XSync(c_->dpy, False);
}

QList<QSize> Onlooker::SizesSeen() const {
  QList<QSize> sizes;
  // The sync first brings in the events the server has already sent.
  XSync(c_->dpy, False);
  while (XPending(c_->dpy)) {
    XEvent e;
    XNextEvent(c_->dpy, &e);
    // The window manager's own notices (send_event) tell positions; the server's tell sizes.
    if (e.type != ConfigureNotify || e.xconfigure.send_event) continue;
    const QSize s(e.xconfigure.width, e.xconfigure.height);
    // Repeated notices of the same size are collapsed into one entry.
    if (sizes.isEmpty() || sizes.last() != s) sizes << s;
  }
  return sizes;
}
