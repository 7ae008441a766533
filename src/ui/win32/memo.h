// A memo: a multi-line EDIT control that wraps words and lets Tab move the focus.
#pragma once

#include "ui/native.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Memo final : public native::Memo {
 public:
  Memo(HWND parent, const native::Rect& place);
  ~Memo() override;
  Memo(const Memo&) = delete;
  Memo& operator=(const Memo&) = delete;

  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  HWND hwnd_;
};

}  // namespace ui::win32
