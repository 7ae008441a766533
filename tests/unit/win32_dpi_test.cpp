// The Win32 peers at the screen's DPI, and after a move to a monitor of
// another scale. The build runs these in wine prefixes of 96, 120, 144 and
// 192 DPI; KVR507_EXPECT_DPI names the DPI the prefix was made with. With
// KVR507_OLDER_WINDOWS set, the run takes the paths of the Windows versions
// without per-window DPI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app/kvr507readingsu1.h"
#include "app/kvr507u1.h"
#include "ui/win32/memo.h"
#include "win32_support.h"

namespace {

using ui::native::Rect;
using win32_test::Backend;
using win32_test::EventCounter;
using win32_test::FindTopLevel;
using win32_test::PumpPending;

Rect ClientAreaOf(const ui::TFormClass& formClass) {
  for (const ui::PropertySetting& setting : formClass.definition->properties) {
    if (setting.name == "ClientRect") return std::get<ui::TRect>(setting.value);
  }
  ADD_FAILURE() << formClass.name << " has no client area";
  return {};
}

Rect PlaceIn(const ui::TFormClass& formClass, std::string_view control) {
  for (const ui::ComponentDefinition& component : formClass.definition->components) {
    if (component.name == control) return component.place;
  }
  ADD_FAILURE() << formClass.name << " has no " << control;
  return {};
}

// The two windows as the program defines them, in design pixels at 96 DPI;
// read on first use, once the program's definitions exist.
struct Design {
  Rect mainClient = ClientAreaOf(TKVR507f1::ClassInfo());
  Rect captionLabel = PlaceIn(TKVR507f1::ClassInfo(), "laTxtCycles");
  Rect countLabel = PlaceIn(TKVR507f1::ClassInfo(), "laCyclesCount");
  Rect readingsClient = ClientAreaOf(TKVR507ReadingsF1::ClassInfo());
  Rect memo = PlaceIn(TKVR507ReadingsF1::ClassInfo(), "meTmpDisplayFileRead");
};

const Design& Designed() {
  static const Design design;
  return design;
}

int AtDpi(int designPixels, int dpi) { return (designPixels * dpi + 48) / 96; }

Rect AtDpi(const Rect& design, int dpi) {
  return {AtDpi(design.left, dpi), AtDpi(design.top, dpi), AtDpi(design.width, dpi),
          AtDpi(design.height, dpi)};
}

int ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

Rect ScreenClientRect(HWND hwnd) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  return {origin.x, origin.y, client.right, client.bottom};
}

// A control's place in its window's client area.
Rect PlaceOf(HWND control) {
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.width, expected.width) << what;
  EXPECT_EQ(actual.height, expected.height) << what;
}

// The message font's height at `dpi` as the platform's per-window function
// gives it, which the older Windows' path must match.
LONG MessageFontHeightAt(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const auto forDpi = ui::win32::DetectSystem().systemParametersInfoForDpi;
  if (forDpi == nullptr ||
      !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    ADD_FAILURE() << "no message font at " << dpi << " DPI";
  }
  return metrics.lfMessageFont.lfHeight;
}

LONG FontHeight(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
  return font.lfHeight;
}

// The rows a multi-line edit shows whole, counted on the control's own
// layout of a text longer than it can show.
int RowsShown(HWND edit) {
  std::wstring text;
  for (int i = 0; i < 200; ++i) text += L"row\r\n";
  ::SetWindowTextW(edit, text.c_str());
  RECT format{};
  ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  int rows = 0;
  for (; rows < 200; ++rows) {
    const auto next = ::SendMessageW(edit, EM_LINEINDEX, rows + 1, 0);
    const auto place = ::SendMessageW(edit, EM_POSFROMCHAR, next, 0);
    if (static_cast<short>(HIWORD(place)) > format.bottom) break;
  }
  return rows;
}

// The program's two windows at the DPI their peers were made at.
struct ProgramWindows {
  EventCounter events;
  std::unique_ptr<ui::native::Window> main = Backend().CreateWindow(events);
  std::unique_ptr<ui::native::Window> readings = Backend().CreateWindow(events);
  std::unique_ptr<ui::native::Label> caption;
  std::unique_ptr<ui::native::Label> count;
  std::unique_ptr<ui::native::Memo> memo;
  HWND mainHwnd = nullptr;
  HWND captionHwnd = nullptr;
  HWND countHwnd = nullptr;
  HWND readingsHwnd = nullptr;
  HWND memoHwnd = nullptr;

  explicit ProgramWindows(const char* suffix) {
    const std::string mainCaption = std::string("DpiMain") + suffix;
    const std::string readingsCaption = std::string("DpiReadings") + suffix;
    main->SetCaption(mainCaption);
    main->SetClientRect(Designed().mainClient);
    caption = main->CreateLabel(Designed().captionLabel);
    caption->SetText("Cycles Completed:");
    count = main->CreateLabel(Designed().countLabel);
    count->SetText("laCyclesCount");
    readings->SetCaption(readingsCaption);
    readings->SetClientRect(Designed().readingsClient);
    readings->SetBorderIcons(false, false, false);
    memo = readings->CreateMemo(Designed().memo);
    readings->Show();
    main->Show();
    PumpPending();

    mainHwnd = FindTopLevel(std::wstring(mainCaption.begin(), mainCaption.end()).c_str());
    readingsHwnd =
        FindTopLevel(std::wstring(readingsCaption.begin(), readingsCaption.end()).c_str());
    captionHwnd = ::FindWindowExW(mainHwnd, nullptr, L"STATIC", nullptr);
    countHwnd = ::FindWindowExW(mainHwnd, captionHwnd, L"STATIC", nullptr);
    memoHwnd = ::FindWindowExW(readingsHwnd, nullptr, L"EDIT", nullptr);
  }

  // The labels at their scaled places, one line of their text high, the
  // caption ending before the count begins, whatever the count shows.
  void ExpectLabelsAt(int dpi) const {
    for (const char* shown : {"laCyclesCount", "1", "123456"}) {
      count->SetText(shown);
      const Rect first = PlaceOf(captionHwnd);
      const Rect second = PlaceOf(countHwnd);
      EXPECT_EQ(first.left, AtDpi(Designed().captionLabel.left, dpi));
      EXPECT_EQ(first.top, AtDpi(Designed().captionLabel.top, dpi));
      EXPECT_EQ(second.left, AtDpi(Designed().countLabel.left, dpi)) << shown;
      EXPECT_EQ(second.top, AtDpi(Designed().countLabel.top, dpi)) << shown;
      EXPECT_LT(first.left + first.width, second.left) << "the labels overlap at " << dpi;
      EXPECT_EQ(second.height, first.height) << shown;
    }
  }
};

// A memo as it is at 96 DPI: the yardstick of the rows shown at any other.
int RowsShownAtDesignDpi() {
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("DpiYardstick");
  const HWND parent = FindTopLevel(L"DpiYardstick");
  const ui::win32::System system = win32_test::TestedSystem();
  ui::win32::GuiFonts fonts(system);
  ui::win32::Memo memo(parent, Designed().memo, 96, fonts);
  return RowsShown(::FindWindowExW(parent, nullptr, L"EDIT", nullptr));
}

TEST(Win32Dpi, WindowsControlsAndFontScaleWithTheScreen) {
  const int dpi = ScreenDpi();
  if (const char* expected = std::getenv("KVR507_EXPECT_DPI")) {
    ASSERT_EQ(dpi, std::atoi(expected)) << "the prefix's LogPixels did not take";
  }
  const int yardstickRows = RowsShownAtDesignDpi();
  ProgramWindows windows("Screen");
  ASSERT_NE(windows.memoHwnd, nullptr);
  ASSERT_NE(windows.countHwnd, nullptr);

  ExpectRect(ScreenClientRect(windows.mainHwnd), AtDpi(Designed().mainClient, dpi),
             "main client area");
  ExpectRect(ScreenClientRect(windows.readingsHwnd), AtDpi(Designed().readingsClient, dpi),
             "readings client area");
  ExpectRect(PlaceOf(windows.memoHwnd), AtDpi(Designed().memo, dpi), "memo");
  windows.ExpectLabelsAt(dpi);
  EXPECT_NEAR(RowsShown(windows.memoHwnd), yardstickRows, 1) << "at " << dpi << " DPI";
  const auto text = [](const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
  };
  std::cout << "at " << dpi << " DPI"
            << (std::getenv("KVR507_OLDER_WINDOWS") != nullptr ? ", older Windows" : "")
            << ": labels " << text(PlaceOf(windows.captionHwnd)) << " and "
            << text(PlaceOf(windows.countHwnd)) << ", memo rows " << RowsShown(windows.memoHwnd)
            << " (" << yardstickRows << " at 96)\n";
}

// As WM_DPICHANGED comes when a window moves to a monitor of another scale:
// the window takes the rectangle Windows suggests, and its controls and
// their font follow the new DPI.
TEST(Win32Dpi, MoveToAMonitorOfAnotherScaleLaysTheWindowOutAgain) {
  const int before = ScreenDpi();
  const int after = before == 192 ? 96 : 192;
  const int yardstickRows = RowsShownAtDesignDpi();
  ProgramWindows windows("Moved");
  ASSERT_NE(windows.memoHwnd, nullptr);
  ASSERT_NE(windows.countHwnd, nullptr);
  EXPECT_EQ(FontHeight(windows.captionHwnd), MessageFontHeightAt(before));

  struct Move {
    HWND window;
    RECT suggested;
  };
  for (const Move& move : {Move{windows.mainHwnd, {30, 40, 30 + 700, 40 + 560}},
                           Move{windows.readingsHwnd, {760, 50, 760 + 1080, 50 + 660}}}) {
    RECT suggested = move.suggested;
    ::SendMessageW(move.window, WM_DPICHANGED, MAKEWPARAM(after, after),
                   reinterpret_cast<LPARAM>(&suggested));
    RECT frame{};
    ::GetWindowRect(move.window, &frame);
    EXPECT_EQ(frame.left, move.suggested.left);
    EXPECT_EQ(frame.top, move.suggested.top);
    EXPECT_EQ(frame.right, move.suggested.right);
    EXPECT_EQ(frame.bottom, move.suggested.bottom);
  }

  windows.ExpectLabelsAt(after);
  EXPECT_EQ(FontHeight(windows.captionHwnd), MessageFontHeightAt(after));
  EXPECT_EQ(FontHeight(windows.countHwnd), FontHeight(windows.captionHwnd));
  EXPECT_EQ(FontHeight(windows.memoHwnd), FontHeight(windows.captionHwnd));
  ExpectRect(PlaceOf(windows.memoHwnd), AtDpi(Designed().memo, after), "memo");
  EXPECT_NEAR(RowsShown(windows.memoHwnd), yardstickRows, 1);
}

// Wine, which runs these tests, has the per-window DPI functions, as Windows
// has from Windows 10 on: the system the program detects takes them, and
// they are the platform's, each following the DPI it is given.
TEST(Win32Dpi, TheDetectedSystemHasThePlatformsPerWindowFunctions) {
  const ui::win32::System detected = ui::win32::DetectSystem();
  ASSERT_NE(detected.getDpiForWindow, nullptr);
  ASSERT_NE(detected.adjustWindowRectExForDpi, nullptr);
  ASSERT_NE(detected.systemParametersInfoForDpi, nullptr);
  EventCounter events;
  auto window = Backend().CreateWindow(events);
  window->SetCaption("DpiDetected");
  EXPECT_EQ(detected.getDpiForWindow(FindTopLevel(L"DpiDetected")), static_cast<UINT>(ScreenDpi()));

  RECT design{0, 0, 100, 100};
  RECT doubled = design;
  ASSERT_TRUE(detected.adjustWindowRectExForDpi(&design, WS_OVERLAPPEDWINDOW, FALSE, 0, 96));
  ASSERT_TRUE(detected.adjustWindowRectExForDpi(&doubled, WS_OVERLAPPEDWINDOW, FALSE, 0, 192));
  EXPECT_EQ(MessageFontHeightAt(192), 2 * MessageFontHeightAt(96));
  EXPECT_LT(doubled.top, design.top) << "the caption is no taller at 192 DPI";
}

// A system of its own: a DPI no other case uses, a frame pushed aside, a
// font of its own height.
constexpr int kGivenDpi = 168;
constexpr int kFramePushedBy = 10;
constexpr LONG kGivenFontHeight = -31;

UINT WINAPI GivenDpi(HWND) { return kGivenDpi; }

BOOL WINAPI GivenFrame(RECT* frame, DWORD style, BOOL menu, DWORD exStyle, UINT) {
  const BOOL done = ::AdjustWindowRectEx(frame, style, menu, exStyle);
  ::OffsetRect(frame, kFramePushedBy, 0);
  return done;
}

BOOL WINAPI GivenMetrics(UINT action, UINT size, void* metrics, UINT flags, UINT) {
  const BOOL done = ::SystemParametersInfoW(action, size, metrics, flags);
  static_cast<NONCLIENTMETRICSW*>(metrics)->lfMessageFont.lfHeight = kGivenFontHeight;
  return done;
}

// The backend asks the system it is given, not the one it runs on, for each
// of the per-window DPI functions.
TEST(Win32Dpi, TheSystemGivenToTheBackendIsTheOneItAsks) {
  ui::win32::System system = win32_test::TestedSystem();
  system.getDpiForWindow = GivenDpi;
  system.adjustWindowRectExForDpi = GivenFrame;
  system.systemParametersInfoForDpi = GivenMetrics;
  const auto backend = win32_test::BackendOn(system);
  EventCounter events;
  auto window = backend->CreateWindow(events);
  window->SetCaption("DpiGiven");
  window->SetClientRect(Designed().mainClient);
  auto memo = window->CreateMemo(Designed().memo);
  const HWND hwnd = FindTopLevel(L"DpiGiven");
  const HWND memoHwnd = ::FindWindowExW(hwnd, nullptr, L"EDIT", nullptr);
  ASSERT_NE(memoHwnd, nullptr);

  ExpectRect(PlaceOf(memoHwnd), AtDpi(Designed().memo, kGivenDpi), "memo");
  Rect client = AtDpi(Designed().mainClient, kGivenDpi);
  client.left += kFramePushedBy;
  ExpectRect(ScreenClientRect(hwnd), client, "client area");
  EXPECT_EQ(FontHeight(memoHwnd), kGivenFontHeight);
}

}  // namespace
