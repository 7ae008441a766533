#include "ui/win32/error_box.h"

#include <cstring>

#include "ui/win32/unicode.h"
#include "ui/win32/windows_api.h"
#include "ui/win32/wine.h"

namespace ui::win32 {
namespace {

// What Ctrl+C puts on the clipboard while the box is up: Windows' own box
// copies itself, wine's copies nothing.
std::wstring* clipboardText = nullptr;

void CopyToClipboard(HWND owner, const std::wstring& text) {
  if (!::OpenClipboard(owner)) return;
  ::EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    void* const locked = ::GlobalLock(memory);
    if (locked != nullptr) {
      std::memcpy(locked, text.c_str(), bytes);
      ::GlobalUnlock(memory);
    }
    if (locked == nullptr || !::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

// Sees every message of the box's modal loop.
LRESULT CALLBACK CatchCtrlC(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && clipboardText != nullptr && message->message == WM_KEYDOWN &&
      message->wParam == 'C' && ::GetKeyState(VK_CONTROL) < 0) {
    CopyToClipboard(::GetAncestor(message->hwnd, GA_ROOT), *clipboardText);
    return TRUE;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                    const std::string& copyText) {
  const std::wstring wideCaption = Widen(caption);
  const std::wstring wideText = Widen(text);
  std::wstring copy = WithCrLf(Widen(copyText));

  std::wstring* const outer = clipboardText;
  clipboardText = &copy;
  const HHOOK hook = RunsUnderWine() ? ::SetWindowsHookExW(WH_MSGFILTER, CatchCtrlC, nullptr,
                                                           ::GetCurrentThreadId())
                                     : nullptr;

  // Before the first window is up the box is modal for the whole program.
  const HWND owner = ::GetActiveWindow();
  UINT type = MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1;
  if (owner == nullptr) type |= MB_TASKMODAL;
  const int answer = ::MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);

  if (hook != nullptr) ::UnhookWindowsHookEx(hook);
  clipboardText = outer;
  return answer == IDOK ? native::ErrorBoxAnswer::Ok : native::ErrorBoxAnswer::Other;
}

}  // namespace ui::win32
