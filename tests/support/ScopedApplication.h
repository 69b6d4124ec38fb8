#pragma once
// One run of the program, as one process has it: for the scope a new application object stands in
// for the global one, so a test process that runs the program several times starts each run
// afresh (no main form, not terminated, no failed start-up), and the forms of the run go with it.
#include <optional>

#include "vcl/Forms.h"

class ScopedApplication {
 public:
  ScopedApplication() : previous_(Application) { Application = &app_.emplace(); }
  ~ScopedApplication() {
    app_.reset();  // its forms go while it is still the application
    Application = previous_;
  }
  ScopedApplication(const ScopedApplication&) = delete;
  ScopedApplication& operator=(const ScopedApplication&) = delete;

 private:
  TApplication* previous_;
  std::optional<TApplication> app_;
};
