// The start-up focus scenario's control under wine: two plain Win32 windows
// shown as the program shows its own, the second (in the readings window's
// style: a bare title bar) first, then the first, each activation asked
// for, so that what the window manager and wine make of that order shows
// without any of the program's code.
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) ::PostQuitMessage(0);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void ShowActive(HWND window) {
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  ::SetActiveWindow(window);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"StartupControl";
  if (::RegisterClassExW(&windowClass) == 0) return 1;
  const DWORD bare = WS_OVERLAPPEDWINDOW & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  HWND first =
      ::CreateWindowExW(0, L"StartupControl", L"KVR507 start-up control", WS_OVERLAPPEDWINDOW, 59,
                        150, 328, 270, nullptr, nullptr, instance, nullptr);
  HWND second = ::CreateWindowExW(0, L"StartupControl", L"KVR507 start-up control 2", bare, 421,
                                  115, 503, 288, nullptr, nullptr, instance, nullptr);
  if (first == nullptr || second == nullptr) return 1;
  ShowActive(second);
  ShowActive(first);
  // Runs until its first window is closed.
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}
