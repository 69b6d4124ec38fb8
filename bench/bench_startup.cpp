// The program's start-up exactly as main.cpp does it, plus the first-paint probe: bench_dragmet
// times process start to the first painted window with it.
#include "FirstPaint.h"
#include "vcl/Forms.h"
#include "window/Unit1.h"

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  bench::FirstPaintProbe::InstallIfAsked();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
