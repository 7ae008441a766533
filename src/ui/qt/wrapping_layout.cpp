#include "ui/qt/wrapping_layout.h"

#include <QFontMetricsF>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace ui::qt {
namespace {

// Qt may break a line inside a stretch without spaces too (after a hyphen,
// between ideographs): the runs between those places are measured from the
// stretch's start on, in ever longer parts of it, so that a run far wider
// than a line shows after about a line's worth of text. Only a run longer
// than `surelyFits` characters is measured: a stretch that may break after
// every character (ideographs, currency signs) holds only short ones.
bool StretchHoldsRunWiderThan(QStringView stretch, const QFontMetricsF& metrics, qreal width,
                              qsizetype surelyFits) {
  for (qsizetype part = 256;; part *= 2) {
    const QString text = stretch.left(part).toString();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; end = breaks.toNextBoundary()) {
      if (end - start > surelyFits &&
          metrics.horizontalAdvance(text.mid(start, end - start)) > width) {
        return true;
      }
      start = end;
    }
    if (part >= stretch.size()) return false;
  }
}

}  // namespace

WrappingLayout::WrappingLayout(QTextDocument* document, QWidget* viewport)
    : QPlainTextDocumentLayout(document), viewport_(viewport) {}

// Blocks not laid out yet are laid out here, on first need (painting,
// scrolling, moving the cursor).
QRectF WrappingLayout::blockBoundingRect(const QTextBlock& block) const {
  if (block.isValid() && block.layout()->lineCount() == 0 && HoldsRunWiderThanALine(block)) {
    const_cast<WrappingLayout*>(this)->LayOutAnywhere(block);
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

// A change inside one block has the base class lay that block out at once,
// in the document's mode; a change across blocks only marks them for layout.
void WrappingLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  if (switching_) return;
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  const QTextBlock first = document()->findBlock(from);
  const QTextBlock last = document()->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
  if (first.isValid() && first == last && first.layout()->lineCount() != 0 &&
      HoldsRunWiderThanALine(first)) {
    LayOutAnywhere(first);
  }
}

// The base class lays a block out in the document's wrap mode, read at that
// moment, so the mode is switched for this one block's layout. Switching it
// asks for a layout of the whole document, which is left out, and while it
// is switched the layout's signals, on which the edit lays out other blocks,
// are held back.
void WrappingLayout::LayOutAnywhere(const QTextBlock& block) {
  const int lines = document()->lineCount();
  QTextOption option = document()->defaultTextOption();
  {
    const QSignalBlocker quiet(this);
    switching_ = true;
    option.setWrapMode(QTextOption::WrapAnywhere);
    document()->setDefaultTextOption(option);
    block.layout()->clearLayout();
    ensureBlockLayout(block);
    option.setWrapMode(QTextOption::WordWrap);
    document()->setDefaultTextOption(option);
    switching_ = false;
  }
  if (document()->lineCount() != lines) emit documentSizeChanged(documentSize());
}

// Finding Qt's places for a line break costs about as much as the layout
// itself, so it is done only inside the stretches between spaces that are
// long enough to be wider than a line.
bool WrappingLayout::HoldsRunWiderThanALine(const QTextBlock& block) const {
  if (viewport_ == nullptr) return false;
  const qreal width = viewport_->width() - 2 * document()->documentMargin();
  if (width <= 0) return false;  // no width: nothing wraps
  const QFontMetricsF metrics(document()->defaultFont());
  // No stretch of this many characters or fewer can be wider, whatever they are.
  const auto surelyFits =
      metrics.maxWidth() > 0 ? static_cast<qsizetype>(width / metrics.maxWidth()) : 0;
  const QString text = block.text();
  const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
  for (auto start = text.cbegin(); start != text.cend();) {
    const auto end = std::find_if(start, text.cend(), isSpace);
    if (end - start > surelyFits &&
        StretchHoldsRunWiderThan(QStringView(start, end), metrics, width, surelyFits)) {
      return true;
    }
    start = end == text.cend() ? end : std::find_if_not(end, text.cend(), isSpace);
  }
  return false;
}

}  // namespace ui::qt
