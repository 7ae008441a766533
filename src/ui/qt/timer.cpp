#include "ui/qt/timer.h"

#include <QCoreApplication>
#include <utility>

namespace ui::qt {

// Any event loop of the thread delivers the timeouts, a modal box's as well,
// and a QTimer never queues up the ticks it missed while the thread was busy.
// Qt delivers no timeout of a timer while that timer's own timeout is still
// being handled, so a box opened by a tick would stop its clock: the tick runs
// as a posted call instead, once the timeout has returned. A tick posted just
// before Stop is dropped with the stop.
Timer::Timer(std::function<void()> tick) : timer_(new QTimer(QCoreApplication::instance())) {
  QObject::connect(
      timer_, &QTimer::timeout, timer_,
      [this, tick = std::move(tick)] {
        if (timer_->isActive()) tick();
      },
      Qt::QueuedConnection);
}

Timer::~Timer() { delete timer_; }

void Timer::Start(int intervalMs) {
  if (timer_ != nullptr) timer_->start(intervalMs);
}

void Timer::Stop() {
  if (timer_ != nullptr) timer_->stop();
}

}  // namespace ui::qt
