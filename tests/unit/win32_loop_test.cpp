// The Win32 message loop, the thread timer and the error box under wine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "win32_support.h"

namespace {

using ui::native::ErrorBoxAnswer;
using win32_test::Backend;
using win32_test::EventCounter;
using win32_test::FindTopLevel;

TEST(Win32Loop, TimerTicksUntilQuitThenTheLoopReturns) {
  int ticks = 0;
  std::unique_ptr<ui::native::Timer> timer;
  timer = Backend().CreateTimer([&] {
    if (++ticks == 3) {
      timer->Stop();
      Backend().Quit();
    }
  });
  timer->Start(20);
  Backend().RunLoop();
  EXPECT_EQ(ticks, 3);
}

TEST(Win32Loop, QuitLetsTheWaitingMessagesThrough) {
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("Waiting");
  Backend().Quit();
  ::PostMessageW(FindTopLevel(L"Waiting"), WM_CLOSE, 0, 0);
  Backend().RunLoop();
  EXPECT_EQ(events.closeRequested, 1);
}

TEST(Win32Backend, ProgramFilePathIsTheRunningExe) {
  const std::string path = Backend().ProgramFilePath();
  EXPECT_EQ(path.substr(1, 2), ":\\") << path;
  EXPECT_TRUE(path.ends_with("\\win32_backend_test.exe")) << path;
}

// These tests run under wine: its workarounds must be switched on here.
TEST(Win32Backend, WineIsDetectedAtRunTime) { EXPECT_TRUE(ui::win32::DetectSystem().underWine); }

// Runs the error box while a timer answers it, after some ticks have been
// delivered by the box's own modal loop.
class Win32ErrorBox : public testing::Test {
 protected:
  static constexpr char kCaption[] = "kvr507 \xC3\xA4";  // "kvr507 ä"
  static constexpr wchar_t kWideCaption[] = L"kvr507 \u00E4";

  ErrorBoxAnswer ShowAnsweredBy(std::function<void(HWND box)> answer) {
    return ShowAnsweredBy(Backend(), std::move(answer));
  }
  ErrorBoxAnswer ShowAnsweredBy(ui::native::Backend& backend,
                                std::function<void(HWND box)> answer) {
    auto timer = backend.CreateTimer([&] {
      const HWND box = ::FindWindowW(L"#32770", kWideCaption);
      if (box != nullptr && ++ticksWithBox_ == 3) answer(box);
    });
    timer->Start(30);
    return backend.ShowErrorBox(kCaption, "File not found.\r\rPress OK.\rPress Cancel.",
                                "kvr507 \xC3\xA4\ncopied\n");
  }

  // The clipboard's text after Ctrl+C in the box of `backend`.
  std::wstring CopiedByCtrlC(ui::native::Backend& backend);

  int ticksWithBox_ = 0;
};

TEST_F(Win32ErrorBox, OkIsOkAndEveryOtherAnswerIsOther) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    ErrorBoxAnswer expected;
  };
  for (const Case& c : {Case{"OK", WM_COMMAND, IDOK, ErrorBoxAnswer::Ok},
                        Case{"Cancel", WM_COMMAND, IDCANCEL, ErrorBoxAnswer::Other},
                        Case{"close", WM_CLOSE, 0, ErrorBoxAnswer::Other}}) {
    ticksWithBox_ = 0;
    const ErrorBoxAnswer answer =
        ShowAnsweredBy([&](HWND box) { ::PostMessageW(box, c.message, c.wParam, 0); });
    EXPECT_EQ(answer, c.expected) << c.name;
    EXPECT_EQ(ticksWithBox_, 3) << c.name;
  }
}

TEST_F(Win32ErrorBox, ShowsTheTextWithItsLineBreaks) {
  std::wstring shown;
  ShowAnsweredBy([&](HWND box) {
    wchar_t text[256]{};
    ::GetDlgItemTextW(box, 0xFFFF, text, 256);  // the message box's text control
    shown = text;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(shown, L"File not found.\r\rPress OK.\rPress Cancel.");
}

// Not only the active window: none can be activated while the box is up.
TEST_F(Win32ErrorBox, DisablesEveryWindowOfTheProgramWhileItIsUp) {
  EventCounter events;
  auto first = Backend().CreateWindow(events);
  first->SetCaption("First");
  auto active = Backend().CreateWindow(events);
  active->SetCaption("Active");
  first->Show();
  active->Show();
  const HWND windows[] = {FindTopLevel(L"First"), FindTopLevel(L"Active")};
  bool enabledWhileUp[] = {true, true};
  ShowAnsweredBy([&](HWND box) {
    for (int i = 0; i < 2; ++i) enabledWhileUp[i] = ::IsWindowEnabled(windows[i]) != FALSE;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(enabledWhileUp[i]) << i;
    EXPECT_TRUE(::IsWindowEnabled(windows[i])) << i;
  }
}

// Under wine the box copies nothing by itself, so Ctrl+C is caught for it;
// on Windows the box's own copy is left alone.
TEST_F(Win32ErrorBox, CtrlCPutsTheCopyTextOnTheClipboardOnlyUnderWine) {
  for (const bool underWine : {true, false}) {
    const auto backend = win32_test::BackendOn(win32_test::UnderWine(underWine));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    ticksWithBox_ = 0;
    EXPECT_EQ(CopiedByCtrlC(*backend) == L"kvr507 \u00E4\r\ncopied\r\n", underWine) << underWine;
  }
}

std::wstring Win32ErrorBox::CopiedByCtrlC(ui::native::Backend& backend) {
  ShowAnsweredBy(backend, [](HWND box) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, 'C', 1);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);

  if (!::OpenClipboard(nullptr)) return L"(the clipboard cannot be opened)";
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  const std::wstring copied =
      data != nullptr ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
  if (data != nullptr) ::GlobalUnlock(data);
  ::CloseClipboard();
  return copied;
}

}  // namespace
