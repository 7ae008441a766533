// Helpers of the Win32 backend tests.
#pragma once

#include <gtest/gtest.h>

#include "ui/native.h"
#include "ui/win32/windows_api.h"
#include "ui/win32/wine.h"

namespace win32_test {

// The backend is initialised once per process, as the program does.
inline ui::native::Backend& Backend() {
  static const bool initialized = [] {
    std::string error;
    const bool ok = ui::native::Platform().Initialize("test", error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)initialized;
  return ui::native::Platform();
}

// Dispatches messages for `ms` milliseconds, as the program's loop would.
inline void PumpFor(DWORD ms) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

// Takes the Windows path (false) or the wine path (true) for its lifetime.
class Pretend {
 public:
  explicit Pretend(bool underWine) { ui::win32::PretendRunsUnderWine(underWine); }
  ~Pretend() { ui::win32::PretendRunsUnderWine(std::nullopt); }
  Pretend(const Pretend&) = delete;
  Pretend& operator=(const Pretend&) = delete;
};

struct EventCounter : ui::native::WindowEvents {
  int focusArrived = 0;
  int closeRequested = 0;
  void FocusArrived() override { ++focusArrived; }
  void CloseRequested() override { ++closeRequested; }
};

inline HWND FindTopLevel(const wchar_t* caption) { return ::FindWindowW(nullptr, caption); }

}  // namespace win32_test
