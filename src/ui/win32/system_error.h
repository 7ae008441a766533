// A call the operating system refused, as an exception with its message.
#pragma once

#include <string>

namespace ui::win32 {

// Throws std::runtime_error: `what`, then the system's message for
// GetLastError().
[[noreturn]] void ThrowLastError(const std::string& what);

}  // namespace ui::win32
