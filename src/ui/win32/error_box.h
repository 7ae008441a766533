// The modal OK/Cancel error box, a system message box.
#pragma once

#include <string>

#include "ui/native.h"

namespace ui::win32 {

// `underWine`: Ctrl+C is caught for the box, which under wine copies nothing
// by itself.
native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                    const std::string& copyText, bool underWine);

}  // namespace ui::win32
