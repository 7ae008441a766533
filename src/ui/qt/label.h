// The label peer: a plain-text QLabel that sizes itself to its text.
#pragma once

#include <QLabel>
#include <QPointer>

#include "ui/native.h"

namespace ui::qt {

class Label final : public native::Label {
 public:
  Label(QWidget& window, const native::Rect& place);
  ~Label() override;
  void SetText(const std::string& text) override;

 private:
  // The window deletes its children; whichever of the two goes first, the
  // QLabel is deleted once, and SetText does nothing once it is gone.
  QPointer<QLabel> label_;
};

}  // namespace ui::qt
