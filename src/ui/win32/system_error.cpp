#include "ui/win32/system_error.h"

#include <stdexcept>

#include "ui/win32/unicode.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

void ThrowLastError(const std::string& what) {
  const DWORD error = ::GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text, length);
  ::LocalFree(text);
  // The system's messages end with a full stop and a line end; the error box adds its own stop.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) message = L"error " + std::to_wstring(error);
  throw std::runtime_error(what + ": " + Narrow(message));
}

}  // namespace ui::win32
