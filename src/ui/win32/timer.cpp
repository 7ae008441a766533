#include "ui/win32/timer.h"

#include "ui/win32/system_error.h"

namespace ui::win32 {
namespace {

// Where the callback looks the timers up: the backend's registry.
Timer::Registry* registry = nullptr;

}  // namespace

Timer::Timer(Registry& running, std::function<void()> tick)
    : running_(running), tick_(std::move(tick)) {
  registry = &running_;
}

Timer::~Timer() { Stop(); }

void Timer::Start(int intervalMs) {
  Stop();
  id_ = ::SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), Ticked);
  if (id_ == 0) ThrowLastError("Cannot start a timer");
  running_[id_] = this;
}

void Timer::Stop() {
  if (id_ == 0) return;
  ::KillTimer(nullptr, id_);
  running_.erase(id_);
  id_ = 0;
}

void CALLBACK Timer::Ticked(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = registry->find(id);
  if (found != registry->end()) found->second->tick_();
}

}  // namespace ui::win32
