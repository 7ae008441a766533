// The memo peer: a QPlainTextEdit that wraps, shows no scroll bars and lets
// Tab move the focus.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "ui/native.h"

namespace ui::native::qt {

class QtMemo final : public Memo {
 public:
  QtMemo(QWidget& window, const Rect& place);
  ~QtMemo() override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  QPointer<QPlainTextEdit> edit_;
};

}  // namespace ui::native::qt
