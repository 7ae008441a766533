// The memo peer: a QPlainTextEdit that wraps, shows no scroll bars and never
// takes Tab as text.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <limits>

#include "ui/native.h"

namespace ui::qt {

class Memo final : public native::Memo {
 public:
  Memo(QWidget& window, const native::Rect& place);
  ~Memo() override;
  void SetText(const std::string& text) override;
  int LineCount() const override;
  void InsertLine(int index, std::string line) override;
  std::size_t LayoutLimit() const override { return kLayoutLimit; }

  // None of its own: the layout takes time linear in a line's length, 0.3
  // to 0.4 s for a line of 1 MiB.
  static constexpr std::size_t kLayoutLimit = std::numeric_limits<std::size_t>::max();

 private:
  // Deleted with its window, if that goes first; then the memo does nothing.
  QPointer<QPlainTextEdit> edit_;
};

}  // namespace ui::qt
