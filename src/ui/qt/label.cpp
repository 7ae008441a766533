/*
 * Shows a caption in a QLabel placed by its left and top only.
 */
#include "ui/qt/label.h"

namespace ui::native::qt {

QtLabel::QtLabel(QWidget& window, const Rect& place) : label_(new QLabel(&window)) {
  // QLabel's default format detection could render a caption that contains tags as rich text.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label_->move(place.left, place.top);
  label_->show();
}

QtLabel::~QtLabel() { delete label_; }

void QtLabel::SetText(const std::string& text) {
  if (label_ == nullptr) return;
  label_->setText(QString::fromStdString(text));
  label_->adjustSize();
}

}  // namespace ui::native::qt
