// The label peer: a plain-text QLabel that sizes itself to its text.
#pragma once

#include <QLabel>
#include <QPointer>

#include "ui/native.h"

namespace ui::native::qt {

class QtLabel final : public Label {
 public:
  QtLabel(QWidget& window, const Rect& place);
  ~QtLabel() override;
  void SetText(const std::string& text) override;

 private:
  // The window deletes its children; whichever of the two goes first, the
  // QLabel is deleted once, and SetText does nothing once it is gone.
  QPointer<QLabel> label_;
};

}  // namespace ui::native::qt
