#include "ui/win32/dpi.h"

namespace ui::win32 {
namespace {

int ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// Sent by a window to its controls; the DPI in wParam.
constexpr UINT kDpiChangedMessage = WM_APP + 0x0E0;

LRESULT CALLBACK PassDpiChange(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR follower) {
  if (message == kDpiChangedMessage) {
    reinterpret_cast<FollowsDpi*>(follower)->DpiChanged(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, PassDpiChange, 0);
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

BOOL CALLBACK TellDpi(HWND control, LPARAM dpi) {
  ::SendMessageW(control, kDpiChangedMessage, static_cast<WPARAM>(dpi), 0);
  return TRUE;
}

}  // namespace

int Scaled(int designPixels, int dpi) { return ::MulDiv(designPixels, dpi, kDesignDpi); }

native::Rect Scaled(const native::Rect& design, int dpi) {
  return {Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.width, dpi),
          Scaled(design.height, dpi)};
}

int DpiOf(const System& system, HWND hwnd) {
  if (const auto getDpiForWindow = system.getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

RECT FrameAround(const System& system, HWND hwnd, const RECT& client, int dpi) {
  RECT frame = client;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (const auto adjust = system.adjustWindowRectExForDpi) {
    adjust(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return frame;
}

bool MessageFont(const System& system, int dpi, LOGFONTW& font) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (const auto forDpi = system.systemParametersInfoForDpi) {
    if (!forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
      return false;
    }
    font = metrics.lfMessageFont;
    return true;
  }
  // Without it the metrics are those of the screen's DPI, rounded there.
  // Taken back to the design's DPI first, the height at `dpi` is the one
  // the newer function gives; scaled directly from the screen's, a font
  // moved from 144 to 192 DPI came out a pixel taller.
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  font = metrics.lfMessageFont;
  font.lfHeight = ::MulDiv(::MulDiv(font.lfHeight, kDesignDpi, ScreenDpi()), dpi, kDesignDpi);
  return true;
}

void FollowDpi(HWND control, FollowsDpi& follower) {
  ::SetWindowSubclass(control, PassDpiChange, 0, reinterpret_cast<DWORD_PTR>(&follower));
}

void TellControlsDpi(HWND window, int dpi) { ::EnumChildWindows(window, TellDpi, dpi); }

}  // namespace ui::win32
