// Linked into a program built from its own main.cpp, untouched: the first-paint probe is installed
// as the application object is made, so the start-up timed is exactly the program's.
#include <QCoreApplication>

#include "FirstPaint.h"

namespace {
void InstallProbe() { bench::FirstPaintProbe::InstallIfAsked(); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
