// The backend's start, message loop and program path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qt_test_app.h"
#include "ui/native.h"

namespace {

// Qt would abort the process; the backend has to refuse cleanly instead.
TEST(QtBackendStartTest, NoDisplayIsAnErrorNotACrash) {
  // The threadsafe style runs the test binary anew for each child, so the child tries its start in
  // a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* display;
    const char* message;  // a regular expression
  };
  const Case cases[] = {
      {nullptr, "\\[DISPLAY is not set; cannot connect to the Wayland display \"wayland-0\"\\]"},
      {":987",
       "\\[cannot connect to the X server \":987\"; cannot connect to the Wayland "
       "display \"wayland-0\"\\]"},
  };
  for (const Case& c : cases) {
    // Without QT_QPA_PLATFORM no preset platform can stand in for a display, and without
    // WAYLAND_DISPLAY the message names the default "wayland-0". Exit code 7 means a refusal and 1
    // a start; an abort ends the child by a signal and so matches neither.
    EXPECT_EXIT(
        {
          unsetenv("QT_QPA_PLATFORM");
          unsetenv("WAYLAND_DISPLAY");
          unsetenv("XDG_RUNTIME_DIR");
          c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
          std::string error;
          const bool started = TestBackend().Initialize("test", error);
          std::fprintf(stderr, "[%s]\n", error.c_str());
          std::_Exit(started ? 1 : 7);
        },
        testing::ExitedWithCode(7), c.message);
  }
}

class QtBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQtBackend(); }
};

// Counts close requests, to show whether ending the loop goes through the windows.
struct CloseCounter : ui::native::WindowEvents {
  void FocusArrived() override {}
  void CloseRequested() override { ++closeRequested; }
  int closeRequested = 0;
};

// Our windows refuse to close, which must not keep the loop from stopping.
TEST_F(QtBackendTest, QuitLetsTheLoopHandleWhatIsWaitingThenReturns) {
  CloseCounter events;
  auto window = TestBackend().CreateWindow(events);
  window->Show();
  bool waitingHandled = false;
  // Both steps need the running loop: the inner timer is queued just before Quit, so it is still
  // waiting when Quit is called and shows whether the loop drops such work.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] { waitingHandled = true; });
    TestBackend().Quit();
  });
  QTimer::singleShot(3000, [] { QCoreApplication::exit(); });  // rather a failure than a hang
  TestBackend().RunLoop();
  EXPECT_TRUE(waitingHandled);
  EXPECT_EQ(events.closeRequested, 0);
}

TEST_F(QtBackendTest, ProgramFilePathIsTheRunningFile) {
  const std::filesystem::path path = TestBackend().ProgramFilePath();
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "qt_backend_test");
  // Compares the files themselves, not the spelling of their paths; on Linux /proc/self/exe leads
  // to the running executable.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
