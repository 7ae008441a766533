#include "ui/qt/timer.h"

#include <QCoreApplication>
#include <utility>

namespace ui::native::qt {

// Any event loop of the thread delivers the timeouts, a modal box's as well,
// and a QTimer never queues up the ticks it missed while the thread was busy.
QtTimer::QtTimer(std::function<void()> tick) : timer_(new QTimer(QCoreApplication::instance())) {
  QObject::connect(timer_, &QTimer::timeout, timer_, std::move(tick));
}

QtTimer::~QtTimer() { delete timer_; }

void QtTimer::Start(int intervalMs) {
  if (timer_ != nullptr) timer_->start(intervalMs);
}

void QtTimer::Stop() {
  if (timer_ != nullptr) timer_->stop();
}

}  // namespace ui::native::qt
