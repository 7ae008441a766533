#include "ui/win32/timer.h"

#include <map>

#include "ui/win32/system_error.h"

namespace ui::win32 {
namespace {

// The running timers by id, since a thread timer's callback gets only the
// id. Never destroyed: a timer may stop after the end of main.
std::map<UINT_PTR, Timer*>& Running() {
  static auto& running = *new std::map<UINT_PTR, Timer*>;
  return running;
}

}  // namespace

Timer::Timer(std::function<void()> tick) : tick_(std::move(tick)) {}

Timer::~Timer() { Stop(); }

void Timer::Start(int intervalMs) {
  Stop();
  id_ = ::SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), Ticked);
  if (id_ == 0) ThrowLastError("Cannot start a timer");
  Running()[id_] = this;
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
