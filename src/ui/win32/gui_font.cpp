#include "ui/win32/gui_font.h"

#include <map>

#include "ui/win32/dpi.h"

namespace ui::win32 {

HFONT GuiFont(const System& system, int dpi) {
  // Never destroyed: controls use their fonts up to the end of the program.
  static auto& fonts = *new std::map<int, HFONT>;
  HFONT& font = fonts[dpi];
  if (font == nullptr) {
    LOGFONTW message{};
    if (MessageFont(system, dpi, message)) font = ::CreateFontIndirectW(&message);
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }
  return font;
}

}  // namespace ui::win32
