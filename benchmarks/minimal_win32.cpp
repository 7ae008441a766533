// The yardstick of the Windows start-up benchmark: the least a plain Win32
// program does to show two windows with the captions, places, sizes and frames
// of ours. Closing the main window ends it.
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && ::GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window whose client area has the given screen place.
HWND Make(const wchar_t* caption, DWORD style, int left, int top, int width, int height) {
  RECT frame{left, top, left + width, top + height};
  ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  return ::CreateWindowExW(0, L"MinimalWin32", caption, style, frame.left, frame.top,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"MinimalWin32";
  if (::RegisterClassExW(&windowClass) == 0) return 1;

  HWND main = Make(L"KVR507f1", WS_OVERLAPPEDWINDOW, 59, 178, 320, 240);
  // Sizeable, with a bare title bar: no window menu and so no buttons.
  const DWORD bare = WS_OVERLAPPEDWINDOW & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  HWND readings = Make(L"KVR507ReadingsF1", bare, 421, 115, 503, 288);
  if (main == nullptr || readings == nullptr) return 1;
  ::SetWindowLongPtrW(main, GWLP_USERDATA, 1);

  ::ShowWindow(readings, SW_SHOW);
  ::ShowWindow(main, SW_SHOW);
  ::SetForegroundWindow(main);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
