/*
 * Tracks one awaited window and the windows that may still report late, and decides whether an
 * arrival is dropped. Shown and BoxClosed both start a wait through Await, which replaces the one
 * before. Stop clears that state and halts the timer, whichever way the wait ends.
 */
#include "ui/activation_wait.h"

#include <algorithm>
#include <exception>

#include "ui/native.h"

namespace ui {

ActivationWait::ActivationWait(native::Backend& backend) : backend_(backend) {}

ActivationWait::~ActivationWait() = default;

void ActivationWait::Shown(TForm& shown) {
  // A copy, because Await replaces owed_. After Shown(A) and Shown(B) the list is A, B with B
  // awaited: the first arrival in A is swallowed and struck off, a second one ends the wait.
  std::vector<TForm*> owed = owed_;
  if (std::find(owed.begin(), owed.end(), &shown) == owed.end()) owed.push_back(&shown);
  Await(shown, std::move(owed));
}

void ActivationWait::BoxClosed(TForm& focused, const std::vector<TForm*>& others) {
  Await(focused, others);
}

void ActivationWait::Hidden(TForm& form) {
  std::erase(owed_, &form);
  if (awaited_ == &form) Stop();
}

bool ActivationWait::Swallows(TForm& form) {
  if (awaited_ == nullptr) return false;
  const auto owed = std::find(owed_.begin(), owed_.end(), &form);
  if (&form != awaited_ && owed != owed_.end()) {
    owed_.erase(owed);
    return true;
  }
  Stop();
  return false;
}

void ActivationWait::End() {
  Stop();
  bound_.reset();
}

void ActivationWait::Await(TForm& awaited, std::vector<TForm*> owed) {
  awaited_ = &awaited;
  owed_ = std::move(owed);
  try {
    if (bound_ == nullptr) bound_ = backend_.CreateTimer([this] { Stop(); });
    bound_->Start(kBoundMs);
  } catch (const std::exception&) {
    // Without a clock to end it there is no wait: a stale report may then
    // start a batch, but the user's arrival is never swallowed.
    Stop();
  }
}

void ActivationWait::Stop() {
  awaited_ = nullptr;
  owed_.clear();
  // Still null if CreateTimer threw on the first wait.
  if (bound_ != nullptr) bound_->Stop();
}

}  // namespace ui
