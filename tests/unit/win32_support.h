// Helpers of the Win32 backend tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ui/native.h"
#include "ui/win32/backend.h"
#include "ui/win32/system.h"
#include "ui/win32/windows_api.h"

namespace win32_test {

// The system the tests run on; with KVR507_OLDER_WINDOWS set, as Windows 7
// and 8.1 are, without the functions of per-window DPI, which wine has.
inline ui::win32::System TestedSystem() {
  ui::win32::System system = ui::win32::DetectSystem();
  if (std::getenv("KVR507_OLDER_WINDOWS") != nullptr) {
    system.getDpiForWindow = nullptr;
    system.adjustWindowRectExForDpi = nullptr;
    system.systemParametersInfoForDpi = nullptr;
  }
  return system;
}

// The backend of the tests, initialised once per process, as the program
// does: it registers the window class that every backend's windows use.
inline ui::native::Backend& Backend() {
  static auto& backend = *ui::win32::MakeBackend(TestedSystem()).release();
  static const bool initialized = [] {
    std::string error;
    const bool ok = backend.Initialize("test", error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)initialized;
  return backend;
}

// A backend on `system`, for its windows, timers and boxes; its windows are
// of the class the tests' own backend registered.
inline std::unique_ptr<ui::native::Backend> BackendOn(const ui::win32::System& system) {
  Backend();
  return ui::win32::MakeBackend(system);
}

// The system the tests run on, taken as Windows (false) or wine (true).
inline ui::win32::System UnderWine(bool underWine) {
  ui::win32::System system = TestedSystem();
  system.underWine = underWine;
  return system;
}

// Dispatches messages, as the program's loop would, until `done` holds or
// `boundMs` have passed; whether it holds.
template <typename Condition>
bool PumpUntil(Condition done, DWORD boundMs = 5000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    if (::GetTickCount() - start >= boundMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Until the queue holds no message: what was posted, and what its handling
// posted in turn, has been handled.
inline bool PumpPending() {
  return PumpUntil([] { return HIWORD(::GetQueueStatus(QS_ALLINPUT)) == 0; });
}

// Dispatches messages for `ms` milliseconds: the time a late event has to
// come, where a test checks that none does.
inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

struct EventCounter : ui::native::WindowEvents {
  int focusArrived = 0;
  int closeRequested = 0;
  void FocusArrived() override { ++focusArrived; }
  void CloseRequested() override { ++closeRequested; }
};

inline HWND FindTopLevel(const wchar_t* caption) { return ::FindWindowW(nullptr, caption); }

}  // namespace win32_test
