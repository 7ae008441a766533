// A thread timer without a window of its own: the message loop and a message
// box's modal loop both deliver its ticks, and Windows merges those that fall due together.
#pragma once

#include <functional>

#include "ui/native.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Timer final : public native::Timer {
 public:
  explicit Timer(std::function<void()> tick);
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Throws when the system refuses the timer.
  void Start(int intervalMs) override;
  void Stop() override;

 private:
  static void CALLBACK Ticked(HWND, UINT, UINT_PTR id, DWORD);

  std::function<void()> tick_;
  UINT_PTR id_ = 0;
};

}  // namespace ui::win32
