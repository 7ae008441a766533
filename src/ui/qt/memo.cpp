#include "ui/qt/memo.h"

namespace ui::native::qt {

QtMemo::QtMemo(QWidget& window, const Rect& place) : edit_(new QPlainTextEdit(&window)) {
  edit_->setGeometry(place.left, place.top, place.width, place.height);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Without a horizontal scroll bar a word wider than the box must break too.
  edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setTabChangesFocus(true);
  edit_->show();
}

QtMemo::~QtMemo() { delete edit_; }

// toPlainText() would turn no-break spaces into spaces, and the core feeds
// Text() back through SetText on every insertion; the raw text keeps them.
std::string QtMemo::Text() const {
  QString text = edit_->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text.toStdString();
}

// Replacing the document puts the cursor at its start and the view at the top.
void QtMemo::SetText(const std::string& text) { edit_->setPlainText(QString::fromStdString(text)); }

}  // namespace ui::native::qt
