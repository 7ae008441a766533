// The timer peer: a QTimer of the GUI thread.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

#include "ui/native.h"

namespace ui::native::qt {

class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::function<void()> tick);
  ~QtTimer() override;
  void Start(int intervalMs) override;
  void Stop() override;

 private:
  // Owned by the application object, which may go first, at shutdown.
  QPointer<QTimer> timer_;
};

}  // namespace ui::native::qt
