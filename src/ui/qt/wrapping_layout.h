// The memo's document layout: word wrap as the box always had it, in time
// linear in the length of a line.
#pragma once

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QWidget>

namespace ui::qt {

// Qt's word-or-anywhere wrap takes time quadratic in the length of a run
// that has no break in it. Here a block wraps at word boundaries, and only a
// block holding a run wider than a line wraps anywhere; both are linear.
// The document's own wrap mode must be QTextOption::WordWrap.
class WrappingLayout final : public QPlainTextDocumentLayout {
 public:
  // Lines are as wide as `viewport`, the edit's.
  WrappingLayout(QTextDocument* document, QWidget* viewport);
  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  bool HoldsRunWiderThanALine(const QTextBlock& block) const;
  void LayOutAnywhere(const QTextBlock& block);

  QPointer<QWidget> viewport_;
  // Set while the document's wrap mode is switched for one block's layout.
  bool switching_ = false;
};

}  // namespace ui::qt
