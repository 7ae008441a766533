// The application: the program's focused window, Run, closing, the error box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "ui/error_report.h"
#include "ui_core_fixture.h"

namespace {

using Log = fake::Log;
using ui::native::ErrorBoxAnswer;

class ApplicationTest : public CoreTest {
 protected:
  // Both windows made, the second shown, as the program starts.
  void StartTwoWindows() {
    app.Initialize();
    app.CreateForm(first);
    app.CreateForm(second);
    probe::onActivate = [this](TProbeF1& form) {
      backend.log.push_back(&form == first ? "main activated" : "second activated");
    };
    second->Show();
  }
  void FocusTo(int window) { backend.windows.at(window)->events.FocusArrived(); }
};

TEST_F(ApplicationTest, RunActivatesTheMainWindowBeforeTheLoopCanTick) {
  StartTwoWindows();
  backend.loop = [this] { backend.timers.at(0)->tick(); };
  backend.log.clear();
  app.Run();
  EXPECT_EQ(backend.log,
            (Log{"Show Probe", "OnActivate self", "main activated", "RunLoop", "OnTimer clock"}));
  EXPECT_EQ(app.FocusedForm(), first);
}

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
  };
  app.Run();
  EXPECT_EQ(backend.log, (Log{"--", "ErrorBox", "--", "OnActivate self", "second activated",
                              "OnActivate self", "main activated"}));
}

// The system may activate another window when the active one goes away;
// while the application ends its windows that reaches no handler, since the
// windows a handler uses may be gone already.
TEST_F(ApplicationTest, AnActivationWhileTheWindowsEndReachesNoHandler) {
  auto ending = std::make_unique<ui::TApplication>(backend);
  ending->Initialize();
  ending->CreateForm(first);
  ending->CreateForm(second);
  second->Show();
  probe::onActivate = [this](TProbeF1&) { backend.log.push_back("activated"); };
  backend.windows.at(1)->onDestroy = [this] { FocusTo(0); };
  backend.log.clear();
  ending.reset();
  EXPECT_EQ(backend.log, Log{});
}

TEST_F(ApplicationTest, ClosingTheMainWindowTerminatesClosingAnotherHidesIt) {
  StartTwoWindows();
  backend.loop = [this] {
    backend.log.clear();
    backend.windows.at(1)->events.CloseRequested();
    backend.log.push_back("--");
    backend.windows.at(0)->events.CloseRequested();
  };
  app.Run();
  EXPECT_EQ(backend.log, (Log{"Hide Probe", "--", "Quit"}));
  EXPECT_TRUE(backend.windows.at(0)->visible);
}

TEST_F(ApplicationTest, OkInTheErrorBoxGoesOnWithTheInterruptedWork) {
  StartTwoWindows();
  probe::onTimer = [](TProbeF1&) { throw std::runtime_error("tick failed"); };
  backend.log.clear();
  backend.timers.at(0)->tick();
  backend.timers.at(0)->tick();
  EXPECT_EQ(backend.log, (Log{"OnTimer clock", "ErrorBox", "OnTimer clock", "ErrorBox"}));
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

TEST_F(ApplicationTest, AFailureWhileTheBoxIsOpenEndsTheProgramWithNoSecondBox) {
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
      testing::ExitedWithCode(0), "");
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

TEST(ErrorBoxText, FullStopIsAddedOnlyToANonEmptyMessageThatLacksOne) {
  const std::string prompts =
      "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
  const struct {
    const char* message;
    std::string text;
  } cases[] = {
      {"File not found", "File not found." + prompts},
      {"Access denied.", "Access denied." + prompts},
      {"", prompts},
      {"50%s done", "50%s done." + prompts},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ErrorBoxText(c.message), c.text) << c.message;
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
