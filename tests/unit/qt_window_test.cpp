// The window, label and memo peers against real Qt widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <memory>

#include "qt_test_app.h"
#include "ui/display_text.h"
#include "ui/native.h"

namespace {

using namespace Qt::StringLiterals;
using ui::native::Rect;

struct EventLog : ui::native::WindowEvents {
  void FocusArrived() override { ++focusArrived; }
  void CloseRequested() override { ++closeRequested; }
  int focusArrived = 0;
  int closeRequested = 0;
};

// A peer window together with the QWidget behind it, found by its caption.
struct TestWindow {
  explicit TestWindow(const std::string& caption) : window(TestBackend().CreateWindow(events)) {
    window->SetCaption(caption);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == QString::fromStdString(caption)) widget = top;
    }
  }
  EventLog events;
  std::unique_ptr<ui::native::Window> window;
  QWidget* widget = nullptr;
};

void ProcessEvents() {
  // Window-system events (activation) may need more than one round.
  for (int i = 0; i < 5; ++i) QTest::qWait(10);
}

class QtWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQtBackend(); }
};

TEST_F(QtWindowTest, ClientAreaStaysWherePlacedThroughBorderIconsAndShow) {
  TestWindow test("placed");
  ASSERT_NE(test.widget, nullptr);
  test.window->SetClientRect({421, 115, 503, 288});
  test.window->SetBorderIcons(false, false, false);
  EXPECT_EQ(test.widget->geometry(), QRect(421, 115, 503, 288));
  test.window->Show();
  ProcessEvents();
  EXPECT_TRUE(test.widget->isVisible());
  EXPECT_EQ(test.widget->geometry(), QRect(421, 115, 503, 288));
  EXPECT_TRUE(test.widget->testAttribute(Qt::WA_Moved));
  test.window->Hide();
  EXPECT_FALSE(test.widget->isVisible());
}

TEST_F(QtWindowTest, BorderIconsChooseTitleBarButtons) {
  struct Case {
    bool systemMenu, minimize, maximize;
    bool menuAndClose, minimizeButton, maximizeButton;
  };
  const Case cases[] = {
      {false, false, false, false, false, false},
      {false, true, true, false, false, false},  // no window menu, no buttons at all
      {true, false, false, true, false, false},
      {true, true, false, true, true, false},
      {true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    TestWindow test("icons");
    test.window->SetBorderIcons(c.systemMenu, c.minimize, c.maximize);
    const Qt::WindowFlags flags = test.widget->windowFlags();
    SCOPED_TRACE(testing::Message() << c.systemMenu << c.minimize << c.maximize);
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.menuAndClose);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.menuAndClose);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimizeButton);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximizeButton);
  }
}

TEST_F(QtWindowTest, CloseRequestIsReportedAndNotActedOn) {
  TestWindow test("close me");
  test.window->Show();
  ProcessEvents();
  EXPECT_FALSE(test.widget->close());
  EXPECT_EQ(test.events.closeRequested, 1);
  EXPECT_TRUE(test.widget->isVisible());
}

// Two windows shown in a row are activated by the window system later, one
// after the other; each activation is reported (which count is the core's
// decision).
TEST_F(QtWindowTest, EveryActivationIsReported) {
  TestWindow first("first shown");
  TestWindow second("second shown");
  first.window->SetClientRect({10, 10, 100, 100});
  second.window->SetClientRect({200, 10, 100, 100});
  first.window->Show();
  second.window->Show();
  ProcessEvents();
  EXPECT_EQ(first.events.focusArrived, 1);
  EXPECT_EQ(second.events.focusArrived, 1);

  first.widget->activateWindow();
  ProcessEvents();
  second.widget->activateWindow();
  ProcessEvents();
  EXPECT_EQ(first.events.focusArrived, 2);
  EXPECT_EQ(second.events.focusArrived, 2);
}

TEST_F(QtWindowTest, LabelIsPlainTextSizedToItsText) {
  TestWindow test("labels");
  auto label = test.window->CreateLabel({69, 165, 100, 16});
  auto* widget = test.widget->findChild<QLabel*>();
  ASSERT_NE(widget, nullptr);

  label->SetText("Cycles Completed:");
  EXPECT_EQ(widget->pos(), QPoint(69, 165));
  EXPECT_EQ(widget->size(), widget->sizeHint());
  const int longWidth = widget->width();

  label->SetText("<b>1</b>");
  EXPECT_EQ(widget->text(), "<b>1</b>");
  EXPECT_EQ(widget->textFormat(), Qt::PlainText);
  EXPECT_EQ(widget->pos(), QPoint(69, 165));
  EXPECT_EQ(widget->size(), widget->sizeHint());
  EXPECT_LT(widget->width(), longWidth);
}

// The core may drop its peers before or after the window: both orders are safe.
TEST_F(QtWindowTest, ControlsOutliveOrPrecedeTheirWindow) {
  auto test = std::make_unique<TestWindow>("owner");
  auto label = test->window->CreateLabel({0, 0, 0, 0});
  auto memo = test->window->CreateMemo({0, 20, 50, 50});
  auto early = test->window->CreateLabel({0, 0, 0, 0});
  early.reset();
  EXPECT_EQ(test->widget->findChildren<QLabel*>().size(), 1);
  test.reset();
  label.reset();
  memo.reset();
}

// A memo on a window of its own, with the widget behind it.
struct TestMemo {
  explicit TestMemo(const std::string& caption, const Rect& place = {24, 16, 464, 256})
      : test(caption), memo(test.window->CreateMemo(place)) {
    edit = test.widget->findChild<QPlainTextEdit*>();
  }
  // The document's own text: toPlainText() would turn no-break spaces into spaces.
  QString Shown() const {
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
  }
  TestWindow test;
  std::unique_ptr<ui::native::Memo> memo;
  QPlainTextEdit* edit = nullptr;
};

TEST_F(QtWindowTest, MemoWrapsWithoutScrollBarsAndIsEditable) {
  TestMemo box("memo settings");
  ASSERT_NE(box.edit, nullptr);
  EXPECT_EQ(box.edit->geometry(), QRect(24, 16, 464, 256));
  EXPECT_EQ(box.edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(box.edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box.edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(box.edit->isReadOnly());
  EXPECT_TRUE(box.edit->tabChangesFocus());
}

TEST_F(QtWindowTest, MemoLinesAreWhatNewlinesSeparate) {
  TestMemo box("memo lines");
  struct Case {
    std::string text;
    int lines;
  };
  const Case cases[] = {
      {"", 0},
      {"meTmpDisplayFileRead", 1},
      {"---\nreading of the data.\nThis memo lets us see the", 3},
      {"Gr\u00fc\u00dfe \u20ac \U0001F600\nno\u00a0break\u00a0space", 2},
      {"\n\nempty lines around\n\n", 5},
  };
  for (const Case& c : cases) {
    box.memo->SetText(c.text);
    EXPECT_EQ(box.Shown().toStdString(), c.text);
    EXPECT_EQ(box.memo->LineCount(), c.lines) << c.text;
    EXPECT_EQ(box.edit->textCursor().position(), 0);
  }
}

TEST_F(QtWindowTest, MemoInsertsALineWhereAsked) {
  TestMemo box("memo insert");
  struct Case {
    std::string before;
    int index;
    std::string after;
  };
  const Case cases[] = {
      {"", 0, "new"},           {"a", 0, "new\na"},   {"a\nb", 1, "a\nnew\nb"},
      {"a\nb", 2, "a\nb\nnew"}, {"\n", 1, "\nnew\n"}, {"\n", 2, "\n\nnew"},
  };
  for (const Case& c : cases) {
    box.memo->SetText(c.before);
    box.memo->InsertLine(c.index, "new");
    EXPECT_EQ(box.Shown().toStdString(), c.after) << c.before << " at " << c.index;
  }
}

// The user's own text, caret and selection, and the place of the view, all
// stay with the text they belong to; the insertion is no edit to undo.
TEST_F(QtWindowTest, MemoInsertionLeavesTheUsersTextSelectionAndViewAlone) {
  TestMemo box("memo user");
  box.test.window->Show();
  ProcessEvents();
  box.memo->SetText("old");
  box.edit->setFocus();
  box.edit->moveCursor(QTextCursor::End);
  // Typed as a keyboard layout would send them, which QTest cannot for these.
  for (const QString& typed : {u"\u00a0"_s, u"typed"_s, u"\U0001F600"_s}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(box.edit, &press);
  }
  for (int i = 0; i < 40; ++i) QTest::keyClick(box.edit, Qt::Key_Return);
  const QString typed = box.Shown();
  QTest::keyClick(box.edit, Qt::Key_Up);
  QTest::keyClick(box.edit, Qt::Key_Left, Qt::ShiftModifier);
  const int anchor = box.edit->textCursor().anchor();
  const int position = box.edit->textCursor().position();
  ASSERT_NE(anchor, position);
  QScrollBar* view = box.edit->verticalScrollBar();
  ASSERT_GT(view->value(), 0);
  const int top = view->value();

  const std::string inserted = "a line that wraps to more than one row in the box";
  box.memo->InsertLine(0, inserted);
  ProcessEvents();
  EXPECT_EQ(box.Shown(), QString::fromStdString(inserted + "\n") + typed);
  const int moved = static_cast<int>(inserted.size()) + 1;
  EXPECT_EQ(box.edit->textCursor().anchor(), anchor + moved);
  EXPECT_EQ(box.edit->textCursor().position(), position + moved);
  EXPECT_EQ(view->value(), top);
  EXPECT_FALSE(box.edit->document()->isUndoAvailable());
}

// A copy is the plain text Qt's own copy gives, and nothing else: line ends
// between lines and for a typed line separator, spaces for no-break spaces.
TEST_F(QtWindowTest, MemoCopiesThePlainTextOfTheSelection) {
  TestMemo box("memo copy");
  box.test.window->Show();
  box.memo->SetText("Gr\u00fc\u00dfe\u00a0\u20ac\nx\n\nlast \U0001F600 line");
  box.edit->setFocus();
  QTextCursor typed(box.edit->document()->findBlockByNumber(1));
  typed.insertText(u"a\u2028b"_s);  // Shift+Return types a line separator
  const int length = box.edit->document()->characterCount() - 1;
  const struct {
    int start, end;
  } selections[] = {{0, length}, {2, 9}, {0, 11}, {8, 9}, {9, 16}, {13, length}, {5, 5}};
  for (const auto& [start, end] : selections) {
    QTextCursor selection(box.edit->document());
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    box.edit->setTextCursor(selection);
    QGuiApplication::clipboard()->clear();
    box.edit->copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    SCOPED_TRACE(testing::Message() << start << " to " << end);
    if (start == end) {
      EXPECT_TRUE(copied == nullptr || !copied->hasText());
      continue;
    }
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->formats(), QStringList{u"text/plain"_s});
    EXPECT_EQ(copied->text(), QTextDocumentFragment(selection).toPlainText());
  }
}

// Without another control to move the focus to, Tab and Shift+Tab do
// nothing at all; with one, they move the focus.
TEST_F(QtWindowTest, MemoNeverTakesTabAsText) {
  TestWindow test("memo tab");
  test.window->SetClientRect({50, 50, 300, 300});
  auto memo = test.window->CreateMemo({0, 0, 200, 100});
  memo->SetText("old");
  test.window->Show();
  ProcessEvents();
  auto* edit = test.widget->findChild<QPlainTextEdit*>();
  edit->setFocus();
  QTest::keyClicks(edit, "ab");
  QTest::keyClick(edit, Qt::Key_Tab);
  QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->toPlainText(), "ab\nold");
  EXPECT_TRUE(edit->hasFocus());

  auto next = test.window->CreateMemo({0, 150, 200, 100});
  auto edits = test.widget->findChildren<QPlainTextEdit*>();
  ASSERT_EQ(edits.size(), 2);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(edit->toPlainText(), "ab\nold");
  EXPECT_TRUE(edits[1]->hasFocus());
}

// Where each line of a block ends, and whether it fits the box.
struct Wrapped {
  QTextOption::WrapMode mode;
  bool endsAtSpaces;  // every line but the last ends after a space
  bool fits;
};

Wrapped WrappedAs(const QPlainTextEdit& edit, int blockNumber) {
  const QTextBlock block = edit.document()->findBlockByNumber(blockNumber);
  const QTextLayout& layout = *block.layout();
  const QString text = block.text();
  Wrapped wrapped{layout.textOption().wrapMode(), true, true};
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const int end = line.textStart() + line.textLength();
    if (i + 1 < layout.lineCount() && text.at(end - 1) != u' ') wrapped.endsAtSpaces = false;
    if (line.naturalTextWidth() > edit.viewport()->width()) wrapped.fits = false;
  }
  return wrapped;
}

// What the display rule lets through is one line and one row here, also the
// code points a text box can take as a break, so that each insertion adds
// one line, as in the Windows box.
TEST_F(QtWindowTest, MemoShowsEveryReadingAsOneLine) {
  TestMemo box("memo one line");
  box.test.window->Show();
  const char* const breaks[] = {"\u2028", "\u2029", "\ufdd0", "\ufdd1", "\v",
                                "\f",     "\x1c",   "\x1e",   "\u0085"};
  box.memo->SetText("---");
  int lines = 1;
  for (const char* cut : breaks) {
    box.memo->InsertLine(0, ui::DisplayText(std::string("a") + cut + "b"));
    EXPECT_EQ(box.memo->LineCount(), ++lines) << cut;
  }
  ProcessEvents();
  QTextDocument& document = *box.edit->document();
  for (int i = 0; i < document.blockCount(); ++i) {
    const QTextBlock block = document.findBlockByNumber(i);
    document.documentLayout()->blockBoundingRect(block);
    EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
  }
}

// Ordinary text wraps at word boundaries; only a block holding a run wider
// than the box wraps anywhere, and it does so on every way to a layout.
TEST_F(QtWindowTest, MemoBreaksWordsOnlyForARunWiderThanTheBox) {
  TestMemo box("memo wrap");
  box.test.window->Show();
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word" + std::to_string(i) + (i % 7 ? " " : "-x ");
  const std::string run(5000, 'r');
  box.memo->SetText(words + "\nshort");
  box.memo->InsertLine(1, run);
  box.memo->InsertLine(0, "lead " + run + " " + words);
  ProcessEvents();

  const auto expect = [&](int block, QTextOption::WrapMode mode, bool endsAtSpaces) {
    const Wrapped wrapped = WrappedAs(*box.edit, block);
    EXPECT_EQ(wrapped.mode, mode) << "block " << block;
    EXPECT_EQ(wrapped.endsAtSpaces, endsAtSpaces) << "block " << block;
    EXPECT_TRUE(wrapped.fits) << "block " << block;
  };
  // Hidden blocks are laid out when asked for, as scrolling does.
  for (int block = 0; block < 4; ++block) {
    box.edit->document()->documentLayout()->blockBoundingRect(
        box.edit->document()->findBlockByNumber(block));
  }
  expect(0, QTextOption::WrapAnywhere, false);
  expect(1, QTextOption::WordWrap, true);
  expect(2, QTextOption::WrapAnywhere, false);
  expect(3, QTextOption::WordWrap, true);

  // Typing changes one block, which Qt lays out again at once.
  QTextCursor cursor(box.edit->document()->findBlockByNumber(2));
  cursor.insertText("x");
  expect(2, QTextOption::WrapAnywhere, false);
  cursor.setPosition(box.edit->document()->findBlockByNumber(1).position());
  cursor.insertText("y ");
  expect(1, QTextOption::WordWrap, true);
}

TEST_F(QtWindowTest, TimerTicksFromTheLoopUntilStopped) {
  int ticks = 0;
  auto timer = TestBackend().CreateTimer([&] { ++ticks; });
  timer->Start(10);
  EXPECT_EQ(ticks, 0);  // only a loop delivers ticks
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
  timer->Stop();
  const int stoppedAt = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, stoppedAt);
}

}  // namespace
