// The timer peer: a QTimer of the GUI thread.
#pragma once

#include <QTimer>
#include <functional>

#include "ui/native.h"

namespace ui::native::qt {

class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::function<void()> tick);
  void Start(int intervalMs) override;
  void Stop() override;

 private:
  QTimer timer_;
};

}  // namespace ui::native::qt
