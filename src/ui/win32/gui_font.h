// The font of every control: the system's message font, as Windows' own
// dialogs use it (the stock system font is the old bitmap one).
#pragma once

#include "ui/win32/system.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

// The font at `dpi`, made on its first use and kept for the life of the
// process: every system gives the same font at a DPI.
HFONT GuiFont(const System& system, int dpi);

}  // namespace ui::win32
