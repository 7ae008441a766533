#include "ui/win32/memo.h"

#include "ui/win32/system_error.h"
#include "ui/win32/unicode.h"

namespace ui::win32 {
namespace {

// An EDIT control outside a dialog takes Tab as text; here Tab (Shift+Tab
// backwards) moves the focus to the next control of the window instead, and
// with no other control the focus stays.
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

// EM_GETSEL gives the ends of the selection in order; the caret shows which
// of them the user moves.
bool CaretAt(HWND edit, DWORD position) {
  POINT caret{};
  if (::GetFocus() != edit || !::GetCaretPos(&caret)) return false;
  const LRESULT place = ::SendMessageW(edit, EM_POSFROMCHAR, position, 0);
  return static_cast<short>(LOWORD(place)) == caret.x &&
         static_cast<short>(HIWORD(place)) == caret.y;
}

}  // namespace

Memo::Memo(HWND parent, const native::Rect& place, int dpi, GuiFonts& fonts)
    : fonts_(fonts), place_(place) {
  const native::Rect shown = Scaled(place, dpi);
  // No ES_AUTOHSCROLL: the control wraps words. No scroll bars.
  hwnd_ = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
      shown.left, shown.top, shown.width, shown.height, parent, nullptr,
      ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) ThrowLastError("Cannot create a text box");
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.At(dpi)), FALSE);
  // The default limit of about 32,000 characters cuts insertions short.
  ::SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  ::SetWindowSubclass(hwnd_, TabMovesFocus, 0, 0);
  FollowDpi(hwnd_, *this);
}

Memo::~Memo() {
  ::RemoveWindowSubclass(hwnd_, TabMovesFocus, 0);
  ::DestroyWindow(hwnd_);
}

void Memo::DpiChanged(int dpi) {
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.At(dpi)), TRUE);
  const native::Rect shown = Scaled(place_, dpi);
  ::SetWindowPos(hwnd_, nullptr, shown.left, shown.top, shown.width, shown.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring Memo::Text() const {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Memo::SetText(const std::string& text) {
  ::SetWindowTextW(hwnd_, WithCrLf(Widen(text)).c_str());
}

// With word wrap the control counts the rows it shows, not the lines.
int Memo::LineCount() const {
  const std::wstring text = Text();
  if (text.empty()) return 0;
  int lines = 1;
  for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos;
       at = text.find(L"\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

void Memo::InsertLine(int index, std::string line) {
  std::wstring text = WithCrLf(Widen(line));
  if (::GetWindowTextLengthW(hwnd_) == 0) {
    InsertAt(0, text);
  } else if (index == 0) {
    InsertAt(0, text + L"\r\n");
  } else {
    // Line `index` starts after the index-th line end; without one, the line
    // goes after the last.
    const std::wstring shown = Text();
    std::size_t start = 0;
    for (int i = 0; i < index && start != std::wstring::npos; ++i) {
      start = shown.find(L"\r\n", start);
      if (start != std::wstring::npos) start += 2;
    }
    if (start == std::wstring::npos) {
      InsertAt(static_cast<int>(shown.size()), L"\r\n" + text);
    } else {
      InsertAt(static_cast<int>(start), text + L"\r\n");
    }
  }
}

// EM_REPLACESEL puts the caret after the text it inserts and scrolls it into
// view; the user's selection, with its caret end, and the first row shown
// are put back after it. Nothing is drawn in between.
void Memo::InsertAt(int at, const std::wstring& text) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  const bool caretAtStart = start != end && CaretAt(hwnd_, start);
  const auto firstRow = ::SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0);

  ::SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(hwnd_, EM_SETSEL, at, at);
  ::SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  const auto moved = [&](DWORD position) {
    return position >= static_cast<DWORD>(at) ? position + static_cast<DWORD>(text.size())
                                              : position;
  };
  start = moved(start);
  end = moved(end);
  if (caretAtStart) {
    ::SendMessageW(hwnd_, EM_SETSEL, end, start);
  } else {
    ::SendMessageW(hwnd_, EM_SETSEL, start, end);
  }
  ::SendMessageW(hwnd_, EM_LINESCROLL, 0,
                 firstRow - ::SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
  ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

}  // namespace ui::win32
