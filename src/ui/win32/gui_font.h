// The font of every control: the system's message font, as Windows' own
// dialogs use it (the stock system font is the old bitmap one).
#pragma once

#include <map>

#include "ui/win32/system.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

// The fonts of one backend, one per DPI, as `system` draws them.
class GuiFonts {
 public:
  explicit GuiFonts(const System& system) : system_(system) {}
  ~GuiFonts();
  GuiFonts(const GuiFonts&) = delete;
  GuiFonts& operator=(const GuiFonts&) = delete;

  // Made on its first use and kept as long as these fonts, which outlive
  // every control of their backend.
  HFONT At(int dpi);

 private:
  const System& system_;
  std::map<int, HFONT> fonts_;
};

}  // namespace ui::win32
