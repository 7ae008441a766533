// A label: a STATIC control that sizes itself to its one line of text.
#pragma once

#include <string>

#include "ui/native.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/system.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Label final : public native::Label, private FollowsDpi {
 public:
  // `place` is in design pixels, shown at `dpi`.
  Label(HWND parent, const native::Rect& place, int dpi, GuiFonts& fonts, const System& system);
  ~Label() override;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  void SetText(const std::string& text) override;

 private:
  void DpiChanged(int dpi) override;
  // Places the label at its scaled place, at the size of its text.
  void Fit();

  GuiFonts& fonts_;
  const System& system_;
  HWND hwnd_;
  int left_;
  int top_;
  int dpi_;
  std::wstring text_;
};

}  // namespace ui::win32
