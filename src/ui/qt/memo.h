// The memo peer: a QPlainTextEdit that wraps, shows no scroll bars and never
// takes Tab as text.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "ui/native.h"

namespace ui::native::qt {

class QtMemo final : public Memo {
 public:
  QtMemo(QWidget& window, const Rect& place);
  ~QtMemo() override;
  void SetText(const std::string& text) override;
  int LineCount() const override;
  void InsertLine(int index, const std::string& line) override;
  std::size_t LineLimit() const override { return kLineLimit; }

  // Qt lays out a line of 1 MiB, the longest the line reader hands over, in
  // 0.3 to 0.4 s; with the frame of a reading (">>", "<<").
  static constexpr std::size_t kLineLimit = (1u << 20) + 4;

 private:
  // Deleted with its window, if that goes first; then the memo does nothing.
  QPointer<QPlainTextEdit> edit_;
};

}  // namespace ui::native::qt
