// A memo: a multi-line EDIT control that wraps words and never takes Tab as text.
#pragma once

#include <string>

#include "ui/native.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Memo final : public native::Memo, private FollowsDpi {
 public:
  // `place` is in design pixels, shown at `dpi`.
  Memo(HWND parent, const native::Rect& place, int dpi, GuiFonts& fonts);
  ~Memo() override;
  Memo(const Memo&) = delete;
  Memo& operator=(const Memo&) = delete;

  void SetText(const std::string& text) override;
  int LineCount() const override;
  void InsertLine(int index, std::string line) override;
  std::size_t LayoutLimit() const override { return kLayoutLimit; }

  // Wine's EDIT wraps a line without spaces in time that grows faster than
  // its length (0.65 s for 10 KiB, 0.9 s for 10.25 KiB, 6 s for 32 KB): 10 KiB
  // keeps a tick within a second there.
  static constexpr std::size_t kLayoutLimit = 10u << 10;

 private:
  void DpiChanged(int dpi) override;
  // The control's text, "\r\n" between lines.
  std::wstring Text() const;
  // Inserts `text` at character `at` as if the user's caret, selection and
  // view were not there: they stay with their text.
  void InsertAt(int at, const std::wstring& text);

  GuiFonts& fonts_;
  HWND hwnd_;
  native::Rect place_;
};

}  // namespace ui::win32
