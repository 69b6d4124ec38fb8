#include <QGuiApplication>
#include <QScreen>

#include "vcl/Forms.h"

namespace {
QSize PrimarySize() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize();
}
TScreen screenObject;
}  // namespace

TScreen* Screen = &screenObject;

TScreen::TScreen()
    : Width([] { return PrimarySize().width(); }, nullptr),
      Height([] { return PrimarySize().height(); }, nullptr) {}
