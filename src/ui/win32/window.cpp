#include "ui/win32/window.h"

#include "ui/win32/label.h"
#include "ui/win32/memo.h"
#include "ui/win32/system_error.h"
#include "ui/win32/unicode.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KVR507Window";

// Under wine the X window manager's focus events for windows shown a moment
// ago arrive late and re-activate them one after another, ending on the window
// that is really active. There, an activation from the loop is reported only
// if the window is still the active one once such a burst is over. The
// activation that Show itself causes is none of those: it is reported at
// once, on Windows and under wine alike, so that the core never waits for a
// report that the burst has swallowed. Windows sends no such bursts; there
// each activation is reported at once, since a clock tick handled in between
// would read into the batch the activation then clears.
constexpr UINT_PTR kActivationSettled = 1;
constexpr UINT kActivationSettleMs = 50;

HICON ProgramIcon(int sizeMetric) {
  const int size = ::GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

bool Window::RegisterClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ProgramIcon(SM_CXICON);
  windowClass.hIconSm = ProgramIcon(SM_CXSMICON);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  return ::RegisterClassExW(&windowClass) != 0;
}

void Window::UnregisterClass() { ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr)); }

Window::Window(native::WindowEvents& events, const System& system, GuiFonts& fonts)
    : events_(events), system_(system), fonts_(fonts) {
  // Made hidden; SetClientRect places it.
  hwnd_ = ::CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            ::GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) ThrowLastError("Cannot create a window");
  dpi_ = DpiOf(system_, hwnd_);
}

Window::~Window() {
  // No notification may reach a peer that is going away.
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  ::DestroyWindow(hwnd_);
}

void Window::SetCaption(const std::string& caption) {
  ::SetWindowTextW(hwnd_, Widen(caption).c_str());
}

void Window::SetClientRect(const native::Rect& rect) {
  clientRect_ = rect;
  PlaceClientArea();
}

void Window::PlaceClientArea() {
  const native::Rect shown = Scaled(clientRect_, dpi_);
  const RECT frame = FrameAround(
      system_, hwnd_, {shown.left, shown.top, shown.left + shown.width, shown.top + shown.height},
      dpi_);
  ::SetWindowPos(hwnd_, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
  // Windows shows minimise and maximise only with a window menu.
  LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (systemMenu) {
    style |= WS_SYSMENU;
    if (minimize) style |= WS_MINIMIZEBOX;
    if (maximize) style |= WS_MAXIMIZEBOX;
  }
  ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  PlaceClientArea();
}

void Window::Show() {
  showing_ = true;
  ::ShowWindow(hwnd_, SW_SHOW);
  ::SetForegroundWindow(hwnd_);
  ::SetActiveWindow(hwnd_);
  showing_ = false;
}

void Window::Hide() { ::ShowWindow(hwnd_, SW_HIDE); }

std::unique_ptr<native::Label> Window::CreateLabel(const native::Rect& place) {
  return std::make_unique<Label>(hwnd_, place, dpi_, fonts_, system_);
}

std::unique_ptr<native::Memo> Window::CreateMemo(const native::Rect& place) {
  return std::make_unique<Memo>(hwnd_, place, dpi_, fonts_);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr || window->hwnd_ != hwnd) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return window->Handle(message, wParam, lParam);
}

LRESULT Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(hwnd_, focus)) focusedControl_ = focus;
        return 0;
      }
      Activated();
      return 0;
    case WM_TIMER:
      if (wParam != kActivationSettled) break;
      ::KillTimer(hwnd_, kActivationSettled);
      if (::GetActiveWindow() == hwnd_) events_.FocusArrived();
      return 0;
    case WM_CLOSE:
      events_.CloseRequested();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the frame Windows suggests,
      // and the controls laid out again at the new DPI.
      dpi_ = HIWORD(wParam);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      TellControlsDpi(hwnd_, dpi_);
      return 0;
    }
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Window::Activated() {
  // As in a dialog: the focus goes back to the control that had it, or to
  // the first one that takes it.
  if (!::IsIconic(hwnd_)) {
    if (focusedControl_ == nullptr || !::IsWindow(focusedControl_)) {
      focusedControl_ = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    }
    ::SetFocus(focusedControl_ != nullptr ? focusedControl_ : hwnd_);
  }
  if (system_.underWine && !showing_) {
    ::SetTimer(hwnd_, kActivationSettled, kActivationSettleMs, nullptr);
  } else {
    events_.FocusArrived();
  }
}

}  // namespace ui::win32
