// The modal OK/Cancel error box, a system message box.
#pragma once

#include <string>

#include "ui/native.h"

namespace ui::win32 {

native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                    const std::string& copyText);

}  // namespace ui::win32
