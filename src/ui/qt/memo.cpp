#include "ui/qt/memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/qt/wrapping_layout.h"

namespace ui::qt {
namespace {

// The selected text as Qt's own copy gives it as plain text: a line end
// between lines and for a line or frame separator, a space for a no-break
// space. Built a line at a time, in UTF-8, the form the clipboard carries.
QByteArray PlainText(const QTextCursor& selection) {
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  QByteArray text;
  text.reserve(end - start);
  for (QTextBlock block = selection.document()->findBlock(start);
       block.isValid() && block.position() <= end; block = block.next()) {
    if (block.position() > start) text += '\n';
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), block.length() - 1);
    QString part = block.text().mid(from, to - from);
    for (QChar& c : part) {
      switch (c.unicode()) {
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xfdd0:  // the start and end of a frame
        case 0xfdd1:
          c = u'\n';
          break;
        case QChar::Nbsp:
          c = u' ';
          break;
        default:
          break;
      }
    }
    text += part.toUtf8();
  }
  return text;
}

// Tab and Shift+Tab move the focus when the window has another control to
// move it to (Qt does that before the key gets here); otherwise they do
// nothing, where the edit itself would insert a tab.
//
// A copy is the selection's plain text alone. Qt's own keeps a rich copy of
// the selected part of the document and renders it as HTML and as an ODF
// file for whoever asks, each a multiple of the text; and a selection made
// with the keyboard or the mouse is copied too, as the X selection, so that
// a copy of the same selection shares that one.
class MemoEdit final : public QPlainTextEdit {
 public:
  explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new WrappingLayout(document, viewport()));
    setDocument(document);
    connect(document, &QTextDocument::contentsChanged, this, [this] { copied_ = {}; });
  }

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor selection = textCursor();
    if (copied_.start != selection.selectionStart() || copied_.end != selection.selectionEnd()) {
      copied_ = {selection.selectionStart(), selection.selectionEnd(), PlainText(selection)};
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), copied_.text);
    return data;
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !event->modifiers().testFlag(Qt::ControlModifier)) {
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

 private:
  // The text of the last selection copied, until the document changes.
  struct Copied {
    int start = -1;
    int end = -1;
    QByteArray text;
  };
  mutable Copied copied_;
};

}  // namespace

Memo::Memo(QWidget& window, const native::Rect& place) : edit_(new MemoEdit(&window)) {
  edit_->setGeometry(place.left, place.top, place.width, place.height);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The layout breaks a run wider than the box anywhere.
  edit_->setWordWrapMode(QTextOption::WordWrap);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setTabChangesFocus(true);
  edit_->show();
}

Memo::~Memo() { delete edit_; }

// Replacing the document puts the cursor at its start and the view at the top.
void Memo::SetText(const std::string& text) {
  if (edit_ != nullptr) edit_->setPlainText(QString::fromStdString(text));
}

int Memo::LineCount() const {
  if (edit_ == nullptr) return 0;
  const QTextDocument* document = edit_->document();
  return document->isEmpty() ? 0 : document->blockCount();
}

// The user's cursor is a cursor on the same document, so it moves along
// with the text after the insertion by itself, and the view keeps its place.
// The edit block keeps Qt from placing this cursor in the line after the
// insertion, which would lay that line out again.
void Memo::InsertLine(int index, std::string line) {
  if (edit_ == nullptr) return;
  QTextDocument* document = edit_->document();
  QTextCursor cursor(document);
  // The line end joins the line before the conversion, and the line's bytes
  // go before the insertion: the converted text grown by its line end would
  // take twice its size, and either would still be held while Qt lays the
  // text out and measures the caret's place in it.
  if (index < LineCount()) {
    cursor.setPosition(document->findBlockByNumber(index).position());
    line += '\n';
  } else if (!document->isEmpty()) {
    cursor.movePosition(QTextCursor::End);
    line.insert(line.begin(), '\n');
  }
  QString text = QString::fromStdString(line);
  std::string().swap(line);
  // The program's insertions are not the user's to undo; like replacing the
  // whole text, an insertion ends the undo history.
  document->setUndoRedoEnabled(false);
  cursor.beginEditBlock();
  cursor.insertText(text);
  cursor.endEditBlock();
  document->setUndoRedoEnabled(true);
}

}  // namespace ui::qt
