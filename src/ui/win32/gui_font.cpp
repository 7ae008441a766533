#include "ui/win32/gui_font.h"

#include "ui/win32/dpi.h"

namespace ui::win32 {

// Deleting the stock font as well does no harm.
GuiFonts::~GuiFonts() {
  for (const auto& [dpi, font] : fonts_) ::DeleteObject(font);
}

HFONT GuiFonts::At(int dpi) {
  HFONT& font = fonts_[dpi];
  if (font == nullptr) {
    LOGFONTW message{};
    if (MessageFont(system_, dpi, message)) font = ::CreateFontIndirectW(&message);
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }
  return font;
}

}  // namespace ui::win32
