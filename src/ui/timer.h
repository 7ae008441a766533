// A clock without a window of its own: ticks from the message loop.
#pragma once

#include <memory>

#include "ui/component.h"
#include "ui/component_site.h"

namespace ui {

namespace native {
class Timer;
}  // namespace native

class TForm;

// Runs while it is enabled, its interval is above 0 and a tick handler is
// set, but not before its window's definition has been read whole.
class TTimer : public TComponent {
 public:
  explicit TTimer(const ComponentSite& site);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 protected:
  void SetProperty(std::string_view name, const PropertyValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;
  void Loaded() override;

 private:
  void UpdateTimer();
  void Tick();

  TForm& form_;
  std::unique_ptr<native::Timer> native_;
  int interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
};

}  // namespace ui
