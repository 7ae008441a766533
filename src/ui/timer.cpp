#include "ui/timer.h"

#include "ui/application.h"
#include "ui/form.h"
#include "ui/native.h"

namespace ui {

TTimer::TTimer(const ComponentSite& site)
    : form_(site.owner), native_(site.backend.CreateTimer([this] { Tick(); })) {}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Interval") {
    SetInterval(PropertyAs<int>(name, value));
  } else if (name == "Enabled") {
    SetEnabled(PropertyAs<bool>(name, value));
  } else {
    TComponent::SetProperty(name, value);
  }
}

void TTimer::SetEvent(std::string_view name, TNotifyEvent handler) {
  if (name == "OnTimer") {
    SetOnTimer(std::move(handler));
  } else {
    TComponent::SetEvent(name, std::move(handler));
  }
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Values set while loading are only stored; the call from Loaded applies them together.
  if (Loading()) return;
  native_->Stop();
  // Stopped first, so any change begins a full new interval; an interval of 0 leaves it stopped.
  if (enabled_ && interval_ > 0 && onTimer_) native_->Start(interval_);
}

void TTimer::Tick() { form_.Application().CallHandler(onTimer_, this); }

}  // namespace ui
