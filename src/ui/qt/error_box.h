// The modal error box: a QMessageBox with OK and Cancel.
#pragma once

#include <string>

#include "ui/native.h"

namespace ui::qt {

native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                    const std::string& copyText);

}  // namespace ui::qt
