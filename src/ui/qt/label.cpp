/*
 * Places a child QLabel by left and top alone; its size follows each text set.
 */
#include "ui/qt/label.h"

namespace ui::qt {

Label::Label(QWidget& window, const native::Rect& place) : label_(new QLabel(&window)) {
  // Qt would otherwise guess the format and could read "<b>a</b>" as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label_->move(place.left, place.top);
  label_->show();
}

Label::~Label() { delete label_; }

void Label::SetText(const std::string& text) {
  if (label_ == nullptr) return;
  label_->setText(QString::fromStdString(text));
  label_->adjustSize();
}

}  // namespace ui::qt
