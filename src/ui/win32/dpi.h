// The design is in pixels at 96 DPI. On a denser screen a window, the places
// and sizes of its controls and their font are scaled by the window's DPI / 96,
// and follow it when the window moves to a monitor of another scale.
#pragma once

#include "ui/native.h"
#include "ui/win32/system.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

inline constexpr int kDesignDpi = USER_DEFAULT_SCREEN_DPI;

// Rounded to the nearest pixel.
int Scaled(int designPixels, int dpi);
native::Rect Scaled(const native::Rect& design, int dpi);

// The DPI the window is shown at.
int DpiOf(const System& system, HWND hwnd);

// The window rectangle around `client` for the frame of `hwnd`'s style at `dpi`.
RECT FrameAround(const System& system, HWND hwnd, const RECT& client, int dpi);

// The system's message font as drawn at `dpi`; false when the system gives none.
bool MessageFont(const System& system, int dpi, LOGFONTW& font);

// A control that lays itself out again when its window's DPI changes.
class FollowsDpi {
 public:
  virtual void DpiChanged(int dpi) = 0;

 protected:
  ~FollowsDpi() = default;
};

// Lets `follower` hear of the DPI changes of `control`'s window for as long
// as the control exists.
void FollowDpi(HWND control, FollowsDpi& follower);
// Tells the controls of `window` that follow its DPI about its new one.
void TellControlsDpi(HWND window, int dpi);

}  // namespace ui::win32
