// UTF-8 (the seam's texts) to UTF-16 (the W functions' texts) and back.
#pragma once

#include <string>
#include <string_view>

namespace ui::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// Every "\n" of the seam's texts as the "\r\n" of Windows' texts.
std::wstring WithCrLf(const std::wstring& text);

}  // namespace ui::win32
