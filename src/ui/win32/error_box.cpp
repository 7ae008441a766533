#include "ui/win32/error_box.h"

#include <cstring>

#include "ui/win32/unicode.h"
#include "ui/win32/windows_api.h"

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
                                    const std::string& copyText, bool underWine) {
  const std::wstring wideCaption = Widen(caption);
  const std::wstring wideText = Widen(text);
  std::wstring copy = WithCrLf(Widen(copyText));

  std::wstring* const outer = clipboardText;
  clipboardText = &copy;
  const HHOOK hook =
      underWine ? ::SetWindowsHookExW(WH_MSGFILTER, CatchCtrlC, nullptr, ::GetCurrentThreadId())
                : nullptr;

  // Modal for the whole program: with no owner, task-modal disables every
  // window of the thread while the box is up, where an owner would disable
  // that window alone.
  const int answer = ::MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(),
                                   MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1 | MB_TASKMODAL);

  if (hook != nullptr) ::UnhookWindowsHookEx(hook);
  clipboardText = outer;
  return answer == IDOK ? native::ErrorBoxAnswer::Ok : native::ErrorBoxAnswer::Other;
}

}  // namespace ui::win32
