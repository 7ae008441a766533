#include "ui/win32/memo.h"

#include "ui/win32/gui_font.h"
#include "ui/win32/unicode.h"

namespace ui::win32 {
namespace {

// An EDIT control outside a dialog takes Tab as text; here Tab (Shift+Tab
// backwards) moves the focus to the next control of the window instead.
LRESULT CALLBACK TabMovesFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
  if (message == WM_KEYDOWN && wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) {
    const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
    if (const HWND next = ::GetNextDlgTabItem(::GetParent(hwnd), hwnd, backwards)) {
      ::SetFocus(next);
    }
    return 0;
  }
  if (message == WM_CHAR && wParam == L'\t' && ::GetKeyState(VK_CONTROL) >= 0) return 0;
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

Memo::Memo(HWND parent, const native::Rect& place) {
  // No ES_AUTOHSCROLL: the control wraps words. No scroll bars.
  hwnd_ = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
      place.left, place.top, place.width, place.height, parent, nullptr,
      ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
  ::SetWindowSubclass(hwnd_, TabMovesFocus, 0, 0);
}

Memo::~Memo() {
  ::RemoveWindowSubclass(hwnd_, TabMovesFocus, 0);
  ::DestroyWindow(hwnd_);
}

std::string Memo::Text() const {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return Narrow(WithoutCr(text));
}

void Memo::SetText(const std::string& text) {
  ::SetWindowTextW(hwnd_, WithCrLf(Widen(text)).c_str());
}

}  // namespace ui::win32
