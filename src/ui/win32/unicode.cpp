/*
 * Converts text between UTF-8 and UTF-16 by calling the system's conversion twice, first to
 * measure the result and then to fill a string of that size.
 */
#include "ui/win32/unicode.h"

#include "ui/win32/windows_api.h"

namespace ui::win32 {

std::wstring Widen(std::string_view utf8) {
  // The conversion refuses a length of zero, so empty text never reaches it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The explicit size keeps a terminator out of the count; with no flags set, malformed bytes
  // become U+FFFD instead of failing the call.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring utf16(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, utf16.data(), length);
  return utf16;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring result;
  // A lower bound: each "\n" adds one character, so "a\nb" grows from 3 to 4.
  result.reserve(text.size());
  for (const wchar_t c : text) {
    if (c == L'\n') result += L'\r';
    result += c;
  }
  return result;
}

}  // namespace ui::win32
