// The Win32 peers of windows, labels and memos, on real windows under wine.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/kvr507u1.h"
#include "ui/display_text.h"
#include "ui/memo.h"
#include "win32_support.h"

namespace {

using ui::native::Rect;
using win32_test::Backend;
using win32_test::EventCounter;
using win32_test::FindTopLevel;
using win32_test::PumpFor;
using win32_test::PumpPending;
using win32_test::PumpUntil;

LONG_PTR StyleOf(HWND hwnd) { return ::GetWindowLongPtrW(hwnd, GWL_STYLE); }

RECT ScreenClientRect(HWND hwnd) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

struct FrameCase {
  const char* name;
  bool borderIcons;  // false: SetBorderIcons(false, false, false)
  LONG_PTR present;
  LONG_PTR absent;
};

class WindowFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(WindowFrame, ClientAreaIsExactlyAsGivenBeforeAndAfterShowing) {
  const FrameCase& c = GetParam();
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption(c.name);
  window->SetClientRect({421, 115, 503, 288});
  if (!c.borderIcons) window->SetBorderIcons(false, false, false);

  const HWND hwnd = FindTopLevel(std::wstring(c.name, c.name + std::strlen(c.name)).c_str());
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(StyleOf(hwnd) & c.present, c.present);
  EXPECT_EQ(StyleOf(hwnd) & c.absent, 0);
  for (const bool shown : {false, true}) {
    if (shown) {
      window->Show();
      // The window manager's answer to the new window, if it moves it.
      PumpFor(300);
    }
    const RECT client = ScreenClientRect(hwnd);
    EXPECT_EQ(client.left, 421) << "shown " << shown;
    EXPECT_EQ(client.top, 115) << "shown " << shown;
    EXPECT_EQ(client.right - client.left, 503) << "shown " << shown;
    EXPECT_EQ(client.bottom - client.top, 288) << "shown " << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowFrame,
                         testing::Values(FrameCase{"FullFrame", true, WS_OVERLAPPEDWINDOW, 0},
                                         FrameCase{"CaptionOnly", false, WS_CAPTION | WS_THICKFRAME,
                                                   WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Win32Window, CaptionKeepsNonAsciiText) {
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("Z\xC3\xA4hler \xE2\x82\xAC");  // "Zähler €"
  EXPECT_NE(FindTopLevel(L"Z\u00E4hler \u20AC"), nullptr);
}

TEST(Win32Window, CloseRequestLeavesTheWindowAsItIs) {
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("CloseMe");
  window->Show();
  const HWND hwnd = FindTopLevel(L"CloseMe");
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(events.closeRequested, 1);
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  window->Hide();
  EXPECT_FALSE(::IsWindowVisible(hwnd));
}

// Which window the focus arrived in, in order, as the core sees it: Show()
// counts as an arrival, and a repeated arrival in the same window is none.
struct FocusLog {
  std::string windows;
  void Arrived(char window) {
    if (windows.empty() || windows.back() != window) windows += window;
  }
};

struct LoggedEvents : ui::native::WindowEvents {
  FocusLog& log;
  char name;
  LoggedEvents(FocusLog& l, char n) : log(l), name(n) {}
  void FocusArrived() override { log.Arrived(name); }
  void CloseRequested() override {}
};

// As at start-up: the readings window (R) is shown first, then the main
// window (M). The X window manager's late focus events for both, which wine
// turns into activations, must not make it look as if the focus went back
// to R and then came to M a second time.
TEST(Win32Window, FocusArrivesOnceInEachShownWindow) {
  FocusLog log;
  LoggedEvents readingsEvents(log, 'R');
  LoggedEvents mainEvents(log, 'M');
  auto readings = Backend().CreateWindow(readingsEvents);
  readings->SetCaption("Readings");
  readings->SetClientRect({421, 115, 503, 288});
  readings->SetBorderIcons(false, false, false);
  auto memo = readings->CreateMemo({24, 16, 464, 256});
  auto main = Backend().CreateWindow(mainEvents);
  main->SetCaption("Main");
  main->SetClientRect({59, 178, 320, 240});
  auto label = main->CreateLabel({69, 165, 100, 16});
  label->SetText("Cycles Completed:");
  const HWND readingsHwnd = FindTopLevel(L"Readings");
  const HWND mainHwnd = FindTopLevel(L"Main");
  const HWND memoHwnd = ::FindWindowExW(readingsHwnd, nullptr, L"EDIT", nullptr);

  readings->Show();
  log.Arrived('R');
  EXPECT_EQ(::GetFocus(), memoHwnd);
  main->Show();
  log.Arrived('M');
  // Nothing to await: the time the manager's late events have to come.
  PumpFor(1500);
  EXPECT_EQ(log.windows, "RM");
  EXPECT_EQ(::GetActiveWindow(), mainHwnd);
  EXPECT_TRUE(::IsWindowVisible(readingsHwnd));

  // The user goes back to the readings window: its memo has the focus
  // again. Each move is awaited, then given the time for a stray one.
  ::SetForegroundWindow(readingsHwnd);
  EXPECT_TRUE(PumpUntil([&] { return log.windows == "RMR"; })) << log.windows;
  PumpFor(500);
  EXPECT_EQ(log.windows, "RMR");
  EXPECT_EQ(::GetFocus(), memoHwnd);
  ::SetForegroundWindow(mainHwnd);
  EXPECT_TRUE(PumpUntil([&] { return log.windows == "RMRM"; })) << log.windows;
  PumpFor(500);
  EXPECT_EQ(log.windows, "RMRM");
}

// The activation Show causes is reported at once, during Show, on Windows and
// under wine alike: no tick comes in between, and under wine the report
// cannot be lost when the user moves on before a settle would be over.
TEST(Win32Window, TheActivationOfShowIsReportedDuringShow) {
  for (const bool underWine : {false, true}) {
    const auto backend = win32_test::BackendOn(win32_test::UnderWine(underWine));
    const wchar_t* const caption = underWine ? L"AtOnceUnderWine" : L"AtOnceOnWindows";
    EventCounter events;
    auto window = backend->CreateWindow(events);
    window->SetCaption(underWine ? "AtOnceUnderWine" : "AtOnceOnWindows");
    window->Show();
    EXPECT_EQ(events.focusArrived, 1) << "under wine: " << underWine;
    EXPECT_EQ(::GetActiveWindow(), FindTopLevel(caption)) << "under wine: " << underWine;
  }
}

// Later activations, from the loop: Windows' are reported as they come,
// wine's once its bursts of them are over.
TEST(Win32Window, AnActivationFromTheLoopIsReportedAtOnceOnlyOnWindows) {
  for (const bool underWine : {false, true}) {
    const auto backend = win32_test::BackendOn(win32_test::UnderWine(underWine));
    EventCounter firstEvents;
    EventCounter secondEvents;
    auto first = backend->CreateWindow(firstEvents);
    first->SetCaption("FromTheLoopFirst");
    auto second = backend->CreateWindow(secondEvents);
    second->SetCaption("FromTheLoopSecond");
    first->Show();
    second->Show();
    // The late activations of the start have had their time.
    PumpFor(300);
    const int before = firstEvents.focusArrived;
    ::SetForegroundWindow(FindTopLevel(L"FromTheLoopFirst"));
    EXPECT_EQ(firstEvents.focusArrived - before, underWine ? 0 : 1) << "under wine: " << underWine;
    EXPECT_TRUE(PumpUntil([&] { return firstEvents.focusArrived > before; }))
        << "under wine: " << underWine;
    // And the time for a second report, which none may follow.
    PumpFor(300);
    EXPECT_EQ(firstEvents.focusArrived - before, 1) << "under wine: " << underWine;
  }
}

// What the system refuses ends in an exception with its message.
TEST(Win32Window, AWindowTheSystemRefusesThrowsItsMessage) {
  Backend().End();  // the window class is gone
  EventCounter events;
  try {
    Backend().CreateWindow(events);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.starts_with("Cannot create a window: ")) << message;
    EXPECT_GT(message.size(), std::strlen("Cannot create a window: ") + 5) << message;
  }
  std::string error;
  ASSERT_TRUE(Backend().Initialize("test", error)) << error;
}

TEST(Win32Label, SizesItselfToItsTextInTheMessageFont) {
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("Labels");
  auto label = window->CreateLabel({69, 165, 100, 16});
  const HWND hwnd = ::FindWindowExW(FindTopLevel(L"Labels"), nullptr, L"STATIC", nullptr);
  ASSERT_NE(hwnd, nullptr);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);
  EXPECT_EQ(font.lfHeight, metrics.lfMessageFont.lfHeight);

  int previousWidth = 0;
  for (const char* text : {"1", "laCyclesCount", "Cycles Completed: \xE2\x82\xAC"}) {
    label->SetText(text);
    RECT place{};
    ::GetWindowRect(hwnd, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&place), 2);
    wchar_t shown[64]{};
    ::GetWindowTextW(hwnd, shown, 64);

    const HDC dc = ::GetDC(hwnd);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, shown, static_cast<int>(wcslen(shown)), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);

    EXPECT_EQ(place.left, 69) << text;
    EXPECT_EQ(place.top, 165) << text;
    EXPECT_EQ(place.right - place.left, extent.cx) << text;
    EXPECT_EQ(place.bottom - place.top, extent.cy) << text;
    EXPECT_GT(place.right - place.left, previousWidth) << text;
    previousWidth = place.right - place.left;
  }
  wchar_t shown[64]{};
  ::GetWindowTextW(hwnd, shown, 64);
  EXPECT_STREQ(shown, L"Cycles Completed: \u20AC");
}

class Win32Memo : public testing::Test {
 protected:
  void SetUp() override {
    window_ = Backend().CreateWindow(events_);
    window_->SetCaption("Memo");
    window_->SetClientRect({421, 115, 503, 288});
    memo_ = window_->CreateMemo({24, 16, 464, 256});
    hwnd_ = ::FindWindowExW(FindTopLevel(L"Memo"), nullptr, L"EDIT", nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  std::wstring Shown() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  EventCounter events_;
  std::unique_ptr<ui::native::Window> window_;
  std::unique_ptr<ui::native::Memo> memo_;
  HWND hwnd_ = nullptr;
};

TEST_F(Win32Memo, IsAWrappingEditableMultiLineEditWithoutScrollBars) {
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  const LONG_PTR wanted = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP | WS_VISIBLE;
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_EQ(style & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL | ES_READONLY), 0);
  RECT place{};
  ::GetWindowRect(hwnd_, &place);
  EXPECT_EQ(place.right - place.left, 464);
  EXPECT_EQ(place.bottom - place.top, 256);
}

// What the program's box shows of a reading under wine within a tick: 10 KiB
// of text with its frame.
TEST_F(Win32Memo, ShowsAReadingOf10KiBWhole) {
  EXPECT_EQ(ui::ShownLineLimit(memo_->LayoutLimit(), kvr507::kPieceSize, kvr507::kFrameLength),
            10'244u);
}

TEST_F(Win32Memo, LinesAreWhatLineEndsSeparateHoweverTheyWrap) {
  const std::string wrapped(2000, 'w');
  struct Case {
    std::string text;
    std::wstring shown;
    int lines;
  };
  const Case cases[] = {
      {"", L"", 0},
      {"---\n>>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80<<\n\n>><<",  // ä € 😀
       L"---\r\n>>\u00E4\u20AC\U0001F600<<\r\n\r\n>><<", 4},
      {wrapped + "\n" + wrapped, std::wstring(2000, L'w') + L"\r\n" + std::wstring(2000, L'w'), 2},
  };
  for (const Case& c : cases) {
    memo_->SetText(c.text);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(memo_->LineCount(), c.lines);
  }
}

// The same readings as in the Qt box, one line and one row each.
TEST_F(Win32Memo, ShowsEveryReadingAsOneLine) {
  const char* const breaks[] = {"\u2028", "\u2029", "\ufdd0", "\ufdd1", "\v",
                                "\f",     "\x1c",   "\x1e",   "\u0085"};
  memo_->SetText("---");
  int lines = 1;
  for (const char* cut : breaks) {
    memo_->InsertLine(0, ui::DisplayText(std::string("a") + cut + "b"));
    EXPECT_EQ(memo_->LineCount(), ++lines) << cut;
    EXPECT_EQ(::SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0), lines) << cut;
  }
}

TEST_F(Win32Memo, InsertsALineWhereAskedWithoutALimit) {
  struct Case {
    std::string before;
    int index;
    std::wstring after;
  };
  const Case cases[] = {
      {"", 0, L"new"},
      {"a", 0, L"new\r\na"},
      {"a\nb", 1, L"a\r\nnew\r\nb"},
      {"a\nb", 2, L"a\r\nb\r\nnew"},
      {"\n", 1, L"\r\nnew\r\n"},
      {"\n", 2, L"\r\n\r\nnew"},
  };
  for (const Case& c : cases) {
    memo_->SetText(c.before);
    memo_->InsertLine(c.index, "new");
    EXPECT_EQ(Shown(), c.after) << c.before << " at " << c.index;
  }
  // Far beyond the control's default limit, which would cut it short.
  std::string words;
  for (int i = 0; i < 2500; ++i) words += "xxxxxxx ";
  memo_->SetText("");
  for (int i = 0; i < 2; ++i) memo_->InsertLine(0, words);
  EXPECT_EQ(Shown().size(), 2 * words.size() + 2);
}

// The user's selection, with its caret at the end where the user put it,
// and the first row shown stay with their text.
TEST_F(Win32Memo, InsertionLeavesTheUsersSelectionAndViewAlone) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "row " + std::to_string(i) + "\n";
  memo_->SetText(text + "typed");
  window_->Show();
  ::SetFocus(hwnd_);
  for (const bool backwards : {false, true}) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(hwnd_, EM_SETSEL, backwards ? 130 : 120, backwards ? 120 : 130);
    // Away from the selection, which scrolls the view only when it is set.
    ::SendMessageW(hwnd_, EM_LINESCROLL, 0,
                   20 - ::SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
    const auto firstRow = ::SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_EQ(firstRow, 20);
    const std::wstring before = Shown();
    memo_->InsertLine(0, "inserted");
    EXPECT_EQ(Shown(), L"inserted\r\n" + before);
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 120u + 10);
    EXPECT_EQ(end, 130u + 10);
    POINT caret{};
    ASSERT_TRUE(::GetCaretPos(&caret));
    const LRESULT place = ::SendMessageW(hwnd_, EM_POSFROMCHAR, backwards ? start : end, 0);
    EXPECT_EQ(caret.x, static_cast<short>(LOWORD(place))) << "backwards " << backwards;
    EXPECT_EQ(caret.y, static_cast<short>(HIWORD(place))) << "backwards " << backwards;
    EXPECT_EQ(::SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0), firstRow)
        << "backwards " << backwards;
  }
}

TEST_F(Win32Memo, EnterStartsALineAndTabIsNotText) {
  memo_->SetText("ab");
  window_->Show();
  ::SetFocus(hwnd_);
  ::SendMessageW(hwnd_, EM_SETSEL, 2, 2);
  for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_TAB}}) {
    ::PostMessageW(hwnd_, WM_KEYDOWN, key, 1);
    ::PostMessageW(hwnd_, WM_KEYUP, key, 0xC0000001);
  }
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(Shown(), L"ab\r\n");
  EXPECT_EQ(::GetFocus(), hwnd_);  // the only control of the window keeps the focus
}

}  // namespace
