// The window, label and memo peers against real Qt widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "qt_test_app.h"
#include "ui/native.h"

namespace {

using ui::native::Platform;
using ui::native::Rect;

struct EventLog : ui::native::WindowEvents {
  void FocusArrived() override { ++focusArrived; }
  void CloseRequested() override { ++closeRequested; }
  int focusArrived = 0;
  int closeRequested = 0;
};

// A peer window together with the QWidget behind it, found by its caption.
struct TestWindow {
  explicit TestWindow(const std::string& caption) : window(Platform().CreateWindow(events)) {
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
// after the other: only the second, last shown, may report.
TEST_F(QtWindowTest, WindowsShownInARowReportOnlyTheLastActivation) {
  TestWindow first("first shown");
  TestWindow second("second shown");
  first.window->SetClientRect({10, 10, 100, 100});
  second.window->SetClientRect({200, 10, 100, 100});
  first.window->Show();
  second.window->Show();
  ProcessEvents();
  EXPECT_EQ(first.events.focusArrived, 0);
  EXPECT_EQ(second.events.focusArrived, 1);

  // From then on every move of the focus between them is reported.
  first.widget->activateWindow();
  ProcessEvents();
  second.widget->activateWindow();
  ProcessEvents();
  EXPECT_EQ(first.events.focusArrived, 1);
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

TEST_F(QtWindowTest, MemoWrapsWithoutScrollBarsAndLetsTabMoveTheFocus) {
  TestWindow test("memo settings");
  auto memo = test.window->CreateMemo({24, 16, 464, 256});
  auto* edit = test.widget->findChild<QPlainTextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->geometry(), QRect(24, 16, 464, 256));
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_TRUE(edit->tabChangesFocus());
}

TEST_F(QtWindowTest, MemoTextRoundTripsUnicodeAndStartsAtTheTop) {
  TestWindow test("memo text");
  auto memo = test.window->CreateMemo({0, 0, 200, 100});
  auto* edit = test.widget->findChild<QPlainTextEdit*>();
  const std::string cases[] = {
      "",
      "meTmpDisplayFileRead",
      ">>a<<\n---\nreading of the data.\nThis memo lets us see the",
      "Gr\u00fc\u00dfe \u20ac \U0001F600\nno\u00a0break\u00a0space\n?",
      "\n\nempty lines around\n\n",
  };
  for (const std::string& text : cases) {
    memo->SetText(text);
    EXPECT_EQ(memo->Text(), text);
    EXPECT_EQ(edit->textCursor().position(), 0);
  }
}

TEST_F(QtWindowTest, MemoTakesTypedLinesAndPassesTabOn) {
  TestWindow test("memo typing");
  test.window->SetClientRect({50, 50, 300, 300});
  auto memo = test.window->CreateMemo({0, 0, 200, 100});
  auto next = test.window->CreateMemo({0, 150, 200, 100});
  auto edits = test.widget->findChildren<QPlainTextEdit*>();
  ASSERT_EQ(edits.size(), 2);
  memo->SetText("old");
  test.window->Show();
  ProcessEvents();
  edits[0]->setFocus();

  QTest::keyClicks(edits[0], "ab");
  QTest::keyClick(edits[0], Qt::Key_Return);
  QTest::keyClick(edits[0], Qt::Key_Tab);
  EXPECT_EQ(memo->Text(), "ab\nold");
  EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(QtWindowTest, TimerTicksFromTheLoopUntilStopped) {
  int ticks = 0;
  auto timer = Platform().CreateTimer([&] { ++ticks; });
  timer->Start(10);
  EXPECT_EQ(ticks, 0);  // only a loop delivers ticks
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
  timer->Stop();
  const int stoppedAt = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, stoppedAt);
}

}  // namespace
