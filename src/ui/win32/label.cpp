#include "ui/win32/label.h"

#include "ui/win32/gui_font.h"
#include "ui/win32/system_error.h"
#include "ui/win32/unicode.h"

namespace ui::win32 {
namespace {

SIZE TextSize(HWND hwnd, const std::wstring& text) {
  const HDC dc = ::GetDC(hwnd);
  const HGDIOBJ old = ::SelectObject(dc, GuiFont());
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  // An empty label keeps the height of a line.
  size.cy = metrics.tmHeight;
  return size;
}

}  // namespace

Label::Label(HWND parent, const native::Rect& place) : left_(place.left), top_(place.top) {
  // SS_NOPREFIX: an "&" is shown, not taken as a mnemonic.
  hwnd_ = ::CreateWindowExW(
      0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, place.left,
      place.top, place.width, place.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) ThrowLastError("Cannot create a label");
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
}

Label::~Label() { ::DestroyWindow(hwnd_); }

void Label::SetText(const std::string& text) {
  const std::wstring wide = Widen(text);
  ::SetWindowTextW(hwnd_, wide.c_str());
  const SIZE size = TextSize(hwnd_, wide);
  ::SetWindowPos(hwnd_, nullptr, left_, top_, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui::win32
