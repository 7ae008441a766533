// A window class made for the core tests: a clock, a label and a text box,
// with handlers that write what they see into the backend's log.
#pragma once

#include <functional>
#include <string>

#include "fake_backend.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/timer.h"

class TProbeF1 : public ui::TForm {
 public:
  static const ui::TFormClass& ClassInfo();

  ui::TTimer* tiClock = nullptr;
  ui::TLabel* laText = nullptr;
  ui::TMemo* meText = nullptr;
  int liCount = 0;

  void FormCreate(ui::TComponent* Sender);
  void FormActivate(ui::TComponent* Sender);
  void tiClockTimer(ui::TComponent* Sender);
};

// A window class without a window definition.
class TBareF1 : public ui::TForm {
 public:
  static const ui::TFormClass& ClassInfo();
};

// Where the handlers write, and what they do besides; reset by each test.
namespace probe {
inline fake::Log* log = nullptr;
inline std::function<void(TProbeF1&)> onCreate;
inline std::function<void(TProbeF1&)> onActivate;
inline std::function<void(TProbeF1&)> onTimer;
}  // namespace probe
