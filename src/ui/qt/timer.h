// The timer peer: a QTimer of the GUI thread.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

#include "ui/native.h"

namespace ui::qt {

class Timer final : public native::Timer {
 public:
  explicit Timer(std::function<void()> tick);
  ~Timer() override;
  void Start(int intervalMs) override;
  void Stop() override;

 private:
  // A child of the application object, deleted with it if that goes first;
  // then the timer does nothing.
  QPointer<QTimer> timer_;
};

}  // namespace ui::qt
