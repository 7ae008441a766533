// The wait for the platform's report of an activation the core has already
// taken: until it ends, a late report for a window shown before is stale.
#pragma once

#include <memory>
#include <vector>

namespace ui {

namespace native {
class Backend;
class Timer;
}  // namespace native

class TForm;

// Showing a window activates it at once, so that the first activation comes
// before the loop can deliver a tick. The platform reports that activation
// as well, during Show or later from the loop, and may first report those
// of the windows shown before it (an X window manager activates newly mapped
// windows one after the other): such a late report of an earlier window
// changes nothing. Not every window manager activates a new window, so the
// report may never come. The wait ends at the awaited report, at an arrival
// the platform does not owe (a window's second one, or one in a window not
// owed: the user's), or after kBoundMs, whichever comes first.
class ActivationWait {
 public:
  // How long after a Show an arrival in a window shown before it may still
  // be the platform's late report of that earlier activation: a window
  // manager on a busy machine was seen to report it more than a second late;
  // a user's round trip through both windows this soon after start is rare.
  static constexpr int kBoundMs = 2000;

  // The bound is a timer of `backend`, made on the first wait.
  explicit ActivationWait(native::Backend& backend);
  ~ActivationWait();
  ActivationWait(const ActivationWait&) = delete;
  ActivationWait& operator=(const ActivationWait&) = delete;

  // `shown` was activated by its Show: its report is awaited, and owed with
  // it are those still owed for the windows shown before.
  void Shown(TForm& shown);
  // An error box closed while `focused` was the focused window; the system
  // puts the focus back on whichever window it chooses, so the first arrival
  // in each of `others` may be that.
  void BoxClosed(TForm& focused, const std::vector<TForm*>& others);
  // A hidden window owes no report.
  void Hidden(TForm& form);
  // Whether an arrival in `form` is a stale report, which changes nothing;
  // any other arrival ends the wait.
  bool Swallows(TForm& form);
  // Ends the wait and lets the bound's timer go.
  void End();

 private:
  void Await(TForm& awaited, std::vector<TForm*> owed);
  void Stop();

  native::Backend& backend_;
  TForm* awaited_ = nullptr;  // none: no wait
  std::vector<TForm*> owed_;  // the windows whose report is still owed
  std::unique_ptr<native::Timer> bound_;
};

}  // namespace ui
