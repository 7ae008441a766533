// The wait for the platform's report of an activation the core has taken:
// each way it ends, and what it swallows until then.
#include <gtest/gtest.h>

#include "fake_backend.h"
#include "ui/activation_wait.h"
#include "ui/form.h"

namespace {

// As at start-up: the readings window (r) shown, then the main window (m).
class ActivationWaitTest : public testing::Test {
 protected:
  void StartUp() {
    wait.Shown(r);
    wait.Shown(m);
  }

  fake::Backend backend;
  ui::ActivationWait wait{backend};
  ui::TForm r;
  ui::TForm m;
  ui::TForm other;  // a window not shown by the start-up
};

TEST_F(ActivationWaitTest, LateReportsOfEarlierWindowsAreSwallowedOnceUntilTheAwaitedOne) {
  StartUp();
  EXPECT_TRUE(wait.Swallows(r));
  EXPECT_FALSE(wait.Swallows(m)) << "the awaited report";
  EXPECT_FALSE(wait.Swallows(r)) << "the wait is over: the user's";
}

// The case where the awaited window reports at once and nothing else: the
// user's round trip right after it is the user's, not owed reports.
TEST_F(ActivationWaitTest, TheAwaitedReportAloneEndsTheWait) {
  StartUp();
  EXPECT_FALSE(wait.Swallows(m));
  EXPECT_FALSE(wait.Swallows(r));
  EXPECT_FALSE(wait.Swallows(m));
}

// Arrivals the platform does not owe are the user's and end the wait: one in
// a window that owes no report, or a second one in a window that owed one.
TEST_F(ActivationWaitTest, AnArrivalThePlatformDoesNotOweEndsTheWait) {
  StartUp();
  EXPECT_FALSE(wait.Swallows(other));
  EXPECT_FALSE(wait.Swallows(r));

  ui::ActivationWait again{backend};
  again.Shown(r);
  again.Shown(m);
  EXPECT_TRUE(again.Swallows(r));
  EXPECT_FALSE(again.Swallows(r)) << "its second arrival";
  EXPECT_FALSE(again.Swallows(m)) << "the wait is over: the user's";
}

TEST_F(ActivationWaitTest, TheBoundEndsTheWait) {
  StartUp();
  EXPECT_EQ(backend.log, (fake::Log{"Start 2000", "Start 2000"}));
  backend.Elapse(ui::ActivationWait::kBoundMs - 1);
  wait.Shown(m);  // a later Show starts the bound afresh
  backend.Elapse(ui::ActivationWait::kBoundMs - 1);
  EXPECT_TRUE(wait.Swallows(r));
  wait.Shown(m);
  backend.Elapse(ui::ActivationWait::kBoundMs);
  EXPECT_FALSE(wait.Swallows(r));
}

// As an error box closes over the focused window, the system may put the
// focus on any other window first; the focused window's arrival ends it.
TEST_F(ActivationWaitTest, AClosedBoxOwesTheFirstArrivalOfEachOtherWindow) {
  wait.BoxClosed(m, {&r, &other});
  EXPECT_TRUE(wait.Swallows(other));
  EXPECT_TRUE(wait.Swallows(r));
  EXPECT_FALSE(wait.Swallows(m));
  EXPECT_FALSE(wait.Swallows(r));

  wait.BoxClosed(r, {&m});
  EXPECT_FALSE(wait.Swallows(r));
  EXPECT_FALSE(wait.Swallows(m));
}

TEST_F(ActivationWaitTest, AHiddenWindowOwesNoReport) {
  StartUp();
  wait.Hidden(r);
  EXPECT_FALSE(wait.Swallows(r));

  StartUp();
  wait.Hidden(m);  // the awaited window: no wait is left
  EXPECT_FALSE(wait.Swallows(r));
}

// Without a clock to end it, the wait would swallow the user's arrival for
// good: there is none.
TEST_F(ActivationWaitTest, NoWaitWhenTheSystemRefusesTheBound) {
  backend.refuseTimer = "no timer";
  StartUp();
  EXPECT_FALSE(wait.Swallows(r));
}

}  // namespace
