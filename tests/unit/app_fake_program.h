// The program's windows on the fake backend, as its tests drive and read
// them: the main window's clock and count, the readings window's box.
#pragma once

#include <string>
#include <vector>

// Before the support header, which brings in <windows.h> and its CreateWindow macro.
#include "fake_backend.h"

#include "app_test_support.h"
#include "ui/application.h"

namespace app_testing {

class ProgramOnFakeBackend {
 protected:
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) backend.timers.at(0)->tick();
  }
  // The readings box's lines, top to bottom.
  std::vector<std::string> Box() const { return Lines(backend.windows.at(1)->memos.at(0)->text); }
  std::string Count() const { return backend.windows.at(0)->labels.at(1)->text; }

  fake::Backend backend;
  ui::TApplication app{backend};
};

}  // namespace app_testing
