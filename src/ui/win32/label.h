// A label: a STATIC control that sizes itself to its one line of text.
#pragma once

#include "ui/native.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Label final : public native::Label {
 public:
  Label(HWND parent, const native::Rect& place);
  ~Label() override;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  void SetText(const std::string& text) override;

 private:
  HWND hwnd_;
  int left_;
  int top_;
};

}  // namespace ui::win32
