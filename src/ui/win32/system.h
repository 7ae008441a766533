// What the backend takes from the system it runs on, given to it at
// construction so that a test can give its own: the per-window DPI functions
// of Windows 10, which Windows 7 and 8.1 lack, and whether wine runs it.
// Wine differs from Windows in places; a workaround for wine asks
// `underWine` first, so that it never changes the program on Windows: the
// activations held back until wine's bursts are over (window.cpp), the
// label's wait for messages (label.cpp), the error box's own Ctrl+C
// (error_box.cpp). One limit holds on both, since only wine's cost is
// measured: the text box's layout limit (memo.h), set by how slowly wine's
// EDIT wraps a long line; on Windows it shows the same readings as under wine.
#pragma once

#include "ui/win32/windows_api.h"

namespace ui::win32 {

struct System {
  // Null where the system lacks them; there the screen's DPI holds for every window.
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;
  bool underWine = false;
};

// The system the program runs on.
System DetectSystem();

}  // namespace ui::win32
