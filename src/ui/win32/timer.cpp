#include "ui/win32/timer.h"

#include <map>

namespace ui::win32 {
namespace {

// A thread timer's callback gets only the timer's id.
std::map<UINT_PTR, Timer*>& Running() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}

}  // namespace

Timer::Timer(std::function<void()> tick) : tick_(std::move(tick)) {}

Timer::~Timer() { Stop(); }

void Timer::Start(int intervalMs) {
  Stop();
  id_ = ::SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), Ticked);
  if (id_ != 0) Running()[id_] = this;
}

void Timer::Stop() {
  if (id_ == 0) return;
  ::KillTimer(nullptr, id_);
  Running().erase(id_);
  id_ = 0;
}

void CALLBACK Timer::Ticked(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = Running().find(id);
  if (found != Running().end()) found->second->tick_();
}

}  // namespace ui::win32
