/*
 * The global Screen points at one static TScreen, whose Width and Height read the primary screen
 * on every call and give -1, from an invalid QSize, when there is no primary screen.
 */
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

TScreen::TScreen() : Width(this, &TScreen::GetWidth), Height(this, &TScreen::GetHeight) {}

int TScreen::GetWidth() const { return PrimarySize().width(); }
int TScreen::GetHeight() const { return PrimarySize().height(); }
