#include "ui/win32/label.h"

#include "ui/win32/system_error.h"
#include "ui/win32/unicode.h"

namespace ui::win32 {
namespace {

SIZE TextSize(HWND hwnd, const std::wstring& text, HFONT font) {
  const HDC dc = ::GetDC(hwnd);
  const HGDIOBJ old = ::SelectObject(dc, font);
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

Label::Label(HWND parent, const native::Rect& place, int dpi, GuiFonts& fonts, const System& system)
    : fonts_(fonts), system_(system), left_(place.left), top_(place.top), dpi_(dpi) {
  const native::Rect shown = Scaled(place, dpi);
  // SS_NOPREFIX: an "&" is shown, not taken as a mnemonic.
  hwnd_ = ::CreateWindowExW(
      0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, shown.left,
      shown.top, shown.width, shown.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) ThrowLastError("Cannot create a label");
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.At(dpi_)), FALSE);
  FollowDpi(hwnd_, *this);
}

Label::~Label() { ::DestroyWindow(hwnd_); }

void Label::SetText(const std::string& text) {
  text_ = Widen(text);
  ::SetWindowTextW(hwnd_, text_.c_str());
  Fit();
  // Drawn before the caller goes on: a tick sets the count, then reads and
  // shows a reading, which can take longer than the clock's interval.
  ::UpdateWindow(hwnd_);
  // Wine puts a window's drawing on the display only when its thread waits
  // for messages, which back-to-back ticks never do; a wait of no time is one.
  if (system_.underWine) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

void Label::DpiChanged(int dpi) {
  dpi_ = dpi;
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.At(dpi_)), TRUE);
  Fit();
}

void Label::Fit() {
  const SIZE size = TextSize(hwnd_, text_, fonts_.At(dpi_));
  ::SetWindowPos(hwnd_, nullptr, Scaled(left_, dpi_), Scaled(top_, dpi_), size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui::win32
