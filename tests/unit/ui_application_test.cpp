// The application: the program's focused window, Run, closing, the error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "ui/error_report.h"
#include "ui_core_fixture.h"

namespace {

using Log = fake::Log;
using ui::native::ErrorBoxAnswer;

class ApplicationTest : public CoreTest {
 protected:
  // Both windows made, the second shown, as the program starts. With
  // `activatedLater` the platform reports an activation only when the test
  // says so, as an X window manager activates windows after mapping them.
  void StartTwoWindows(bool activatedLater = false) {
    app.Initialize();
    app.CreateForm(first);
    app.CreateForm(second);
    second->SetCaption("Second");
    for (fake::Window* window : backend.windows) window->activatedByShow = !activatedLater;
    probe::onActivate = [this](TProbeF1& form) {
      backend.log.push_back(&form == first ? "main activated" : "second activated");
    };
    second->Show();
  }
  void FocusTo(int window) { backend.windows.at(window)->events.FocusArrived(); }
};

// Before Run returns, the windows go in reverse order of creation, each
// with its controls and timers, then the backend's own objects; a window
// going away may make the system activate another, which reaches no handler,
// since the windows a handler uses may be gone already.
TEST_F(ApplicationTest, RunActivatesTheMainWindowBeforeTheLoopAndEndsAllBeforeItReturns) {
  StartTwoWindows();
  backend.loop = [this] {
    backend.timers.at(0)->tick();
    EXPECT_EQ(app.FocusedForm(), first);
    backend.windows.at(1)->onDestroy = [this] { FocusTo(0); };
  };
  backend.log.clear();
  app.Run();
  // The last timer is the bound of the wait for the platform's activation report.
  EXPECT_EQ(backend.log, (Log{"Start 2000", "Show Probe", "OnActivate self", "main activated",
                              "RunLoop", "OnTimer clock", "Destroy timer", "Destroy Second",
                              "Destroy timer", "Destroy Probe", "Destroy timer", "End"}));
  EXPECT_EQ(app.MainForm(), nullptr);
  EXPECT_EQ(app.FocusedForm(), nullptr);
}

// An X window manager activates windows some time after they were shown, one
// after the other; the core has taken each activation when it showed the
// window. Until the last one shown is reported, the others are stale.
TEST_F(ApplicationTest, LateActivationsOfWindowsShownEarlierChangeNothing) {
  StartTwoWindows(true);
  backend.loop = [this] {
    backend.log.clear();
    FocusTo(1);
    FocusTo(0);
    backend.log.push_back("--");
    FocusTo(1);  // the user
    FocusTo(0);
    EXPECT_EQ(backend.log, (Log{"--", "OnActivate self", "second activated", "OnActivate self",
                                "main activated"}));
  };
  app.Run();
}

// Not every window manager activates a new window (openbox with focusNew
// off, KWin's focus-stealing prevention): the report the core waits for may
// never come, and the wait must not swallow the user's first round trip.
struct UnreportedStart {
  const char* what;
  // What happens between the start and the user's round trip.
  void (*before)(fake::Backend& backend, const std::function<void(int)>& focusTo);
};

class ActivationNeverReported : public ApplicationTest,
                                public testing::WithParamInterface<UnreportedStart> {};

TEST_P(ActivationNeverReported, TheUsersFirstRoundTripStartsOneBatch) {
  StartTwoWindows(true);
  backend.loop = [this] {
    GetParam().before(backend, [this](int window) { FocusTo(window); });
    backend.log.clear();
    FocusTo(1);  // the user: into the readings window and back
    backend.Elapse(200);
    FocusTo(0);
    backend.Elapse(200);
    Log activations;
    std::copy_if(backend.log.begin(), backend.log.end(), std::back_inserter(activations),
                 [](const std::string& entry) { return entry.ends_with(" activated"); });
    EXPECT_EQ(activations, (Log{"second activated", "main activated"}));
  };
  app.Run();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ActivationNeverReported,
    testing::Values(
        UnreportedStart{"NothingReportedTheBoundPassed",
                        [](fake::Backend& backend, const std::function<void(int)>&) {
                          backend.Elapse(ui::ActivationWait::kBoundMs);
                        }},
        // The main window's report came at once, the readings window's
        // never: the user's round trip that follows is owed by no one.
        UnreportedStart{"OnlyTheAwaitedWindowReportedThenTheUserBeforeTheBound",
                        [](fake::Backend& backend, const std::function<void(int)>& focusTo) {
                          focusTo(0);
                          backend.Elapse(50);
                        }},
        // The readings window's late report came; the main window's did not,
        // and the user moves before the bound: that arrival is owed by no one.
        UnreportedStart{"OnlyTheEarlierWindowReportedTheUserAtOnce",
                        [](fake::Backend& backend, const std::function<void(int)>& focusTo) {
                          backend.Elapse(50);
                          focusTo(1);
                        }}),
    [](const testing::TestParamInfo<UnreportedStart>& info) { return info.param.what; });

TEST_F(ApplicationTest, ActivationFiresOnlyWhenTheFocusComesFromAnotherOfOurWindows) {
  StartTwoWindows();
  backend.loop = [this] {
    backend.log.clear();
    FocusTo(0);  // from another program back to the main window
    backend.log.push_back("--");
    app.HandleException(std::make_exception_ptr(std::runtime_error("x")));
    FocusTo(0);  // the box closed
    backend.log.push_back("--");
    FocusTo(1);
    FocusTo(1);
    FocusTo(0);
    EXPECT_EQ(backend.log, (Log{"--", "ErrorBox", "Start 2000", "--", "OnActivate self",
                                "second activated", "OnActivate self", "main activated"}));
  };
  app.Run();
}

// Whichever window the system activates while the box is up or as it closes,
// the focused window stays; the user's next move counts.
TEST_F(ApplicationTest, AnErrorBoxLeavesTheFocusedWindowAsItWas) {
  for (const int focused : {0, 1}) {
    SCOPED_TRACE(focused == 0 ? "main window focused" : "other window focused");
    fake::Backend backend;
    ui::TApplication app{backend};
    probe::log = &backend.log;
    TProbeF1* main = nullptr;
    TProbeF1* other = nullptr;
    app.Initialize();
    app.CreateForm(main);
    app.CreateForm(other);
    other->Show();
    probe::onActivate = [&](TProbeF1& form) {
      backend.log.push_back(&form == main ? "main activated" : "other activated");
    };
    const auto focusTo = [&](int window) { backend.windows.at(window)->events.FocusArrived(); };
    backend.answerBox = [&](const fake::ErrorBox&) {
      focusTo(1 - focused);  // a click into a window the box blocks
      return ErrorBoxAnswer::Ok;
    };
    backend.loop = [&] {
      focusTo(focused);
      backend.log.clear();
      app.HandleException(std::make_exception_ptr(std::runtime_error("x")));
      focusTo(1 - focused);  // the system's choice as the box closes
      focusTo(focused);      // the focus back where it was
      backend.log.push_back("--");
      focusTo(1 - focused);  // the user
      EXPECT_EQ(backend.log, (Log{"ErrorBox", "Start 2000", "--", "OnActivate self",
                                  focused == 0 ? "other activated" : "main activated"}));
    };
    app.Run();
  }
}

TEST_F(ApplicationTest, ClosingTheMainWindowTerminatesClosingAnotherHidesIt) {
  StartTwoWindows();
  backend.loop = [this] {
    backend.log.clear();
    backend.windows.at(1)->events.CloseRequested();
    backend.log.push_back("--");
    backend.windows.at(0)->events.CloseRequested();
    EXPECT_TRUE(backend.windows.at(0)->visible);
    EXPECT_EQ(backend.log, (Log{"Hide Second", "--", "Quit"}));
  };
  app.Run();
}

TEST_F(ApplicationTest, OkInTheErrorBoxGoesOnWithTheInterruptedWork) {
  StartTwoWindows();
  probe::onTimer = [](TProbeF1&) { throw std::runtime_error("tick failed"); };
  backend.log.clear();
  backend.timers.at(0)->tick();
  backend.timers.at(0)->tick();
  // The bound of the wait for the focus to come back starts as each box closes.
  EXPECT_EQ(backend.log, (Log{"OnTimer clock", "ErrorBox", "Start 2000", "OnTimer clock",
                              "ErrorBox", "Start 2000"}));
}

TEST_F(ApplicationTest, ErrorBoxCaptionIsTheProgramFileNameWithoutFolderAndExtension) {
  backend.programFilePath = "Z:\\tools\\renamed.exe";
  app.Initialize();
  app.HandleException(std::make_exception_ptr(std::runtime_error("File not found")));
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].caption, "renamed");
  EXPECT_EQ(backend.boxes[0].text,
            "File not found.\r\rPress OK to ignore and risk data corruption.\r"
            "Press Cancel to kill the program.");
  // Ctrl+C copies it as a Windows message box does, one line per line break.
  EXPECT_EQ(backend.boxes[0].copyText,
            "---------------------------\n"
            "renamed\n"
            "---------------------------\n"
            "File not found.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.\n"
            "---------------------------\n"
            "OK   Cancel\n"
            "---------------------------\n");
}

TEST_F(ApplicationTest, AnExceptionOfNoStandardClassIsStillReported) {
  app.Initialize();
  app.HandleException(std::make_exception_ptr(42));
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text.substr(0, 20), "Unknown exception.\r\r");
}

TEST_F(ApplicationTest, AnyAnswerButOkEndsTheProgramAtOnceWithExitCodeZero) {
  EXPECT_EXIT(
      {
        backend.answerBox = [](const fake::ErrorBox&) { return ErrorBoxAnswer::Other; };
        StartTwoWindows();
        probe::onTimer = [](TProbeF1&) { throw std::runtime_error("tick failed"); };
        backend.timers.at(0)->tick();
        std::fprintf(stderr, "went on\n");
        std::abort();
      },
      testing::ExitedWithCode(0), "");
}

// The ticks go on in the box's loop; the second failure is not reported as
// success.
TEST_F(ApplicationTest, AFailureWhileTheBoxIsOpenEndsTheProgramWithNoSecondBoxAsAFailure) {
  EXPECT_EXIT(
      {
        StartTwoWindows();
        probe::onTimer = [](TProbeF1&) { throw std::runtime_error("tick failed"); };
        backend.answerBox = [this](const fake::ErrorBox&) {
          if (backend.boxes.size() > 1) std::abort();
          backend.timers.at(0)->tick();  // the box's own loop delivers a tick
          return ErrorBoxAnswer::Ok;
        };
        backend.timers.at(0)->tick();
        std::abort();
      },
      testing::ExitedWithCode(1),
      "^kvr507: ended by a failure while an error box was open: tick failed\n$");
}

TEST_F(ApplicationTest, AFailureBeforeInitializeGoesToStandardError) {
  EXPECT_EXIT(app.HandleException(std::make_exception_ptr(std::runtime_error("too early"))),
              testing::ExitedWithCode(1), "too early");
}

TEST_F(ApplicationTest, NoDisplayEndsTheProgramWithOneClearLine) {
  backend.initializeError = "DISPLAY is not set";
  EXPECT_EXIT(app.Initialize(), testing::ExitedWithCode(1),
              "kvr507: cannot open a display: DISPLAY is not set");
}

TEST_F(ApplicationTest, TheBoxEndsTheMessageWithOneFullStopThenGivesThePrompts) {
  const std::string prompts =
      "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
  const struct {
    const char* message;
    std::string text;
  } cases[] = {
      {"File not found", "File not found." + prompts},
      {"Access denied.", "Access denied." + prompts},
      {"", prompts},
  };
  app.Initialize();
  for (const auto& c : cases) {
    app.HandleException(std::make_exception_ptr(std::runtime_error(c.message)));
    EXPECT_EQ(backend.boxes.back().text, c.text) << c.message;
  }
}

TEST(ApplicationTitle, DropsFolderAndLastExtensionWithEitherSeparator) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/local/bin/kvr507", "kvr507"},
      {"C:\\Programs\\KVR507.exe", "KVR507"},
      {"Z:\\home/user\\copy.of.kvr507.exe", "copy.of.kvr507"},
      {"kvr507.exe", "kvr507"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ApplicationTitle(c.path), c.title) << c.path;
}

}  // namespace
