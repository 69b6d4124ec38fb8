// Start-up: the desktop identity and data folder, the application object, the main window, the
// message loop.
#include "vcl/Forms.h"
#include "window/Desktop.h"
#include "window/Unit1.h"

int main(int argc, char** argv) {
  if (const auto status = StartOnDesktop(argc, argv)) return *status;
  Application->Initialize(argc, argv);
  Application->CreateForm(Form1);  // inside the catch point: a failure shows the error box
  Application->Run();
  return Application->ExitCode();
}
