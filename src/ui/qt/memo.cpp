#include "ui/qt/memo.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/qt/wrapping_layout.h"

namespace ui::native::qt {
namespace {

// Tab and Shift+Tab move the focus when the window has another control to
// move it to (Qt does that before the key gets here); otherwise they do
// nothing, where the edit itself would insert a tab.
class MemoEdit final : public QPlainTextEdit {
 public:
  explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !event->modifiers().testFlag(Qt::ControlModifier)) {
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

}  // namespace

QtMemo::QtMemo(QWidget& window, const Rect& place) : edit_(new MemoEdit(&window)) {
  auto* document = new QTextDocument(edit_);
  document->setDocumentLayout(new WrappingLayout(document, edit_->viewport()));
  edit_->setDocument(document);
  edit_->setGeometry(place.left, place.top, place.width, place.height);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The layout breaks a run wider than the box anywhere.
  edit_->setWordWrapMode(QTextOption::WordWrap);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setTabChangesFocus(true);
  edit_->show();
}

QtMemo::~QtMemo() { delete edit_; }

// Replacing the document puts the cursor at its start and the view at the top.
void QtMemo::SetText(const std::string& text) {
  if (edit_ != nullptr) edit_->setPlainText(QString::fromStdString(text));
}

int QtMemo::LineCount() const {
  if (edit_ == nullptr) return 0;
  const QTextDocument* document = edit_->document();
  return document->isEmpty() ? 0 : document->blockCount();
}

// The user's cursor is a cursor on the same document, so it moves along
// with the text after the insertion by itself, and the view keeps its place.
// The edit block keeps Qt from placing this cursor in the line after the
// insertion, which would lay that line out again.
void QtMemo::InsertLine(int index, const std::string& line) {
  if (edit_ == nullptr) return;
  QTextDocument* document = edit_->document();
  QString text = QString::fromStdString(line);
  QTextCursor cursor(document);
  if (index < LineCount()) {
    cursor.setPosition(document->findBlockByNumber(index).position());
    text += u'\n';
  } else if (!document->isEmpty()) {
    cursor.movePosition(QTextCursor::End);
    text.prepend(u'\n');
  }
  // The program's insertions are not the user's to undo; like replacing the
  // whole text, an insertion ends the undo history.
  document->setUndoRedoEnabled(false);
  cursor.beginEditBlock();
  cursor.insertText(text);
  cursor.endEditBlock();
  document->setUndoRedoEnabled(true);
}

}  // namespace ui::native::qt
