// Window creation: the order of its steps, the definition and its bindings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "ui_core_fixture.h"

namespace {

using Log = fake::Log;

// CreateForm is checked from two sides: the hook looks at the window while OnCreate runs, and the
// log and the fake window are read after the call has returned.
TEST_F(CoreTest, CreationLoadsTheDefinitionWholeThenStartsTheClockThenRunsOnCreate) {
  app.Initialize();
  probe::onCreate = [this](TProbeF1& form) {
    EXPECT_EQ(first, &form) << "the reference is filled before construction";
    EXPECT_EQ(app.MainForm(), nullptr) << "main window only once complete";
    EXPECT_EQ(form.liCount, 0);
    ASSERT_NE(form.laText, nullptr);
    EXPECT_EQ(form.laText->Caption(), "laText");
  };
  app.CreateForm(first);

  // The timer stands first in the probe's definition, yet its start is logged after both controls.
  // A tick can therefore not reach a window whose label or memo is still missing.
  EXPECT_EQ(backend.log, (Log{"CreateLabel", "CreateMemo", "Start 250", "OnCreate self"}));
  EXPECT_EQ(app.MainForm(), first);
  const fake::Window& window = *backend.windows.at(0);
  EXPECT_EQ(window.caption, "Probe");
  EXPECT_EQ(window.clientRect.left, 1);
  EXPECT_EQ(window.clientRect.height, 40);
  // The definition says nothing about border icons, so these three are the defaults.
  EXPECT_TRUE(window.systemMenu && window.minimizeButton && window.maximizeButton);
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(window.memos.at(0)->text, "first\nsecond");
  EXPECT_EQ(first->tiClock->Name(), "tiClock");
}

TEST_F(CoreTest, OnlyTheFirstWindowCreatedBecomesTheMainWindow) {
  app.Initialize();
  app.CreateForm(first);
  app.CreateForm(second);
  EXPECT_EQ(app.MainForm(), first);
  EXPECT_NE(first, second);
}

TEST_F(CoreTest, HandlersAreBoundByNameToTheirOwnWindow) {
  app.Initialize();
  app.CreateForm(first);
  app.CreateForm(second);
  backend.log.clear();

  // Each window brings one timer, so index 1 is the second window's clock. Had the tick been bound
  // to the first window, its handler would find a Sender that is not its own tiClock and log
  // "OnTimer other".
  backend.timers.at(1)->tick();
  second->Show();

  // Show also starts the bound of its wait for the activation report.
  EXPECT_EQ(backend.log, (Log{"OnTimer clock", "Start 2000", "Show Probe", "OnActivate self"}));
}

TEST_F(CoreTest, TimerRunsOnlyWhileEnabledWithAnIntervalAndAHandler) {
  app.Initialize();
  app.CreateForm(first);
  // In the fake, an interval of 0 stands for a stopped timer.
  const fake::Timer& timer = *backend.timers.at(0);

  first->tiClock->SetEnabled(false);
  EXPECT_EQ(timer.intervalMs, 0);
  first->tiClock->SetEnabled(true);
  EXPECT_EQ(timer.intervalMs, 250);
  first->tiClock->SetInterval(0);
  EXPECT_EQ(timer.intervalMs, 0);
  // The interval goes back to 100 first, so the 0 expected next can only come from the missing
  // handler.
  first->tiClock->SetInterval(100);
  first->tiClock->SetOnTimer(nullptr);
  EXPECT_EQ(timer.intervalMs, 0);
}

TEST_F(CoreTest, AClassWithoutDefinitionFailsUnlessTheApplicationAllowsIt) {
  // Capture is off so that the failure leaves CreateForm as an exception the test can catch,
  // instead of ending in the error box.
  ui::TApplication strict{backend, {.CaptureExceptions = false}};
  strict.Initialize();
  TBareF1* bare = nullptr;
  EXPECT_THROW(strict.CreateForm(bare), std::runtime_error);
  // A failed creation leaves the caller's reference null, no main window and no window in the
  // backend.
  EXPECT_EQ(bare, nullptr);
  EXPECT_EQ(strict.MainForm(), nullptr);
  EXPECT_TRUE(backend.windows.empty());

  ui::TApplication lenient{backend, {.RequireDerivedFormResource = false}};
  lenient.Initialize();
  lenient.CreateForm(bare);
  EXPECT_NE(bare, nullptr);
  EXPECT_EQ(lenient.MainForm(), bare);
}

// With exceptions captured, a window that cannot be made is reported in the
// error box with the reason, and after it nothing runs, whatever the answer.
TEST_F(CoreTest, AWindowThatCannotBeMadeEndsInTheErrorBox) {
  const struct {
    const char* name;
    std::function<void(fake::Backend&)> arrange;
    bool bare;  // a window class without a definition
    // The text as the box shows it: a refusal set as "No memory" is expected as "No memory."
    // because the box adds the full stop.
    const char* message;
  } cases[] = {
      {"no definition", [](fake::Backend&) {}, true,
       "Window class TBareF1 has no window definition."},
      {"window refused",
       [](fake::Backend& fake) { fake.refuseWindow = "Cannot create a window: No memory"; }, false,
       "Cannot create a window: No memory."},
      {"timer refused",
       [](fake::Backend& fake) { fake.refuseTimer = "Cannot start a timer: No memory"; }, false,
       "Cannot start a timer: No memory."},
  };
  for (const auto& c : cases) {
    // Ok does not resume here as it does after a failing handler: the program ends with code 1,
    // and with code 0 for the other answer.
    for (const auto answer : {ui::native::ErrorBoxAnswer::Ok, ui::native::ErrorBoxAnswer::Other}) {
      // The block runs in a child process, so a refusal set on the backend does not carry over to
      // the next case. Reaching the end of the block without an exit fails the test.
      EXPECT_EXIT(
          {
            c.arrange(backend);
            backend.answerBox = [answer](const fake::ErrorBox& box) {
              std::fprintf(stderr, "[%s]", box.text.c_str());
              return answer;
            };
            app.Initialize();
            if (c.bare) {
              TBareF1* bare = nullptr;
              app.CreateForm(bare);
            } else {
              app.CreateForm(first);
            }
            std::fprintf(stderr, "went on");
          },
          testing::ExitedWithCode(answer == ui::native::ErrorBoxAnswer::Ok ? 1 : 0),
          std::string("^\\[") + c.message + "\r\r")
          << c.name;
    }
  }
}

TEST_F(CoreTest, AFailingCreationHandlerIsReportedAndTheConstructionGoesOn) {
  app.Initialize();
  probe::onCreate = [](TProbeF1&) { throw std::runtime_error("File not found"); };
  app.CreateForm(first);

  ASSERT_EQ(backend.boxes.size(), 1u);
  // "File not found." has 15 characters and the two line breaks make 17, so the comparison stops
  // just before the prompts.
  EXPECT_EQ(backend.boxes[0].text.substr(0, 17), "File not found.\r\r");
  EXPECT_EQ(app.MainForm(), first);
}

TEST_F(CoreTest, WithoutCaptureAFailingCreationHandlerLeavesCreateForm) {
  ui::TApplication uncaptured{backend, {.CaptureExceptions = false}};
  uncaptured.Initialize();
  probe::onCreate = [](TProbeF1&) { throw std::runtime_error("boom"); };
  EXPECT_THROW(uncaptured.CreateForm(first), std::runtime_error);
  // The reference was already filled when OnCreate ran; the exception on its way out must set it
  // back to null, or the caller would keep a pointer to a window that was never completed.
  EXPECT_EQ(first, nullptr);
  EXPECT_TRUE(backend.boxes.empty());
}

}  // namespace
