// The backend's start, message loop and program path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qt_test_app.h"
#include "ui/native.h"

namespace {

using ui::native::Platform;

// Qt would abort the process; the backend has to refuse cleanly instead.
TEST(QtBackendStartTest, NoDisplayIsAnErrorNotACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* display;
    const char* message;  // a regular expression
  };
  const Case cases[] = {
      {nullptr, "\\[cannot open the display: DISPLAY is not set\\]"},
      {":987", "\\[cannot open the display \":987\"\\]"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          unsetenv("QT_QPA_PLATFORM");
          unsetenv("WAYLAND_DISPLAY");
          c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
          std::string error;
          const bool started = Platform().Initialize(error);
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

TEST_F(QtBackendTest, QuitLetsTheLoopHandleWhatIsWaitingThenReturns) {
  bool waitingHandled = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] { waitingHandled = true; });
    Platform().Quit();
  });
  Platform().RunLoop();
  EXPECT_TRUE(waitingHandled);
}

TEST_F(QtBackendTest, ProgramFilePathIsTheRunningFile) {
  const std::filesystem::path path = Platform().ProgramFilePath();
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "qt_backend_test");
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
