// The error box, answered for real from a timer while its modal loop runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "qt_test_app.h"
#include "ui/native.h"

namespace {

using ui::native::ErrorBoxAnswer;

// Breaks are carriage returns here, as the program sends them; the box is expected to show them as
// "\n".
const char kText[] =
    "File not found.\r\rPress OK to ignore and risk data corruption.\r"
    "Press Cancel to kill the program.";

// Shows the box and hands it to `act` once it is on screen.
ErrorBoxAnswer ShowAndAct(const std::function<void(QMessageBox&)>& act,
                          const std::string& caption = "kvr507") {
  // ShowErrorBox returns only once the box is answered, so the poll has to be started before it
  // and fires from the box's own loop. The references captured stay valid because the timer ends
  // with this function.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // Stopped before act, which may run events itself; a further poll would then call act again
    // for the same box.
    poll.stop();
    act(*box);
  });
  poll.start(10);
  return TestBackend().ShowErrorBox(caption, kText, "copied\ntext\n");
}

class QtErrorBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQtBackend(); }
};

// Each way out other than OK has to give Other, including those that press no button, such as
// Escape and the window frame.
TEST_F(QtErrorBoxTest, OnlyOkGoesOn) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox&)> act;
    ErrorBoxAnswer answer;
  };
  const Case cases[] = {
      {"Enter (OK is the default)", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
       ErrorBoxAnswer::Ok},
      {"OK clicked", [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); },
       ErrorBoxAnswer::Ok},
      {"Cancel clicked", [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); },
       ErrorBoxAnswer::Other},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
       ErrorBoxAnswer::Other},
      {"closed by its frame", [](QMessageBox& box) { box.close(); }, ErrorBoxAnswer::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowAndAct(c.act), c.answer);
  }
}

// The values are copied while the box is open and checked after it has closed. The two button
// pointers are only compared with each other, not followed.
TEST_F(QtErrorBoxTest, ShowsCaptionPlainTextWithLineBreaksAndTheErrorIcon) {
  QString title, text;
  QMessageBox::Icon icon{};
  Qt::TextFormat format{};
  QMessageBox::StandardButtons buttons;
  QPushButton* defaultButton = nullptr;
  QAbstractButton* okButton = nullptr;
  ShowAndAct(
      [&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        format = box.textFormat();
        buttons = box.standardButtons();
        defaultButton = box.defaultButton();
        okButton = box.button(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->click();
      },
      "renamed <b>program</b>");
  EXPECT_EQ(title, "renamed <b>program</b>");
  EXPECT_EQ(text,
            "File not found.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(defaultButton, okButton);
}

TEST_F(QtErrorBoxTest, CtrlCPutsTheCopyTextOnTheClipboard) {
  // Emptied first, so text left by something else cannot make the check pass.
  QGuiApplication::clipboard()->clear();
  ShowAndAct(
      [](QMessageBox& box) {
        // Copying leaves the box open, so OK is still needed to end its loop.
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        box.button(QMessageBox::Ok)->click();
      },
      "kvr507");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied\ntext\n");
}

// Also the timer whose own tick opened the box, as a failing read does; and
// it goes on ticking once the box is answered.
TEST_F(QtErrorBoxTest, TimersTickWhileTheBoxIsOpen) {
  for (const bool openedByTick : {false, true}) {
    SCOPED_TRACE(openedByTick ? "opened by the timer's tick" : "opened outside the timer");
    int ticks = 0;
    bool answered = false;
    const auto showBox = [&] {
      // Counted from here because the tick that opens the box has already raised the count: before
      // is then 1, and the wait needs ticks to reach 4.
      const int before = ticks;
      ShowAndAct([&](QMessageBox& box) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 3; }, 5000));
        box.button(QMessageBox::Ok)->click();
      });
      answered = true;
    };
    // Declared after the counters and showBox, so the timer is destroyed before what its callback
    // refers to.
    auto timer = TestBackend().CreateTimer([&] {
      // Only the first tick opens a box; the later ones arrive while it is open and must just
      // count.
      if (++ticks == 1 && openedByTick) showBox();
    });
    timer->Start(10);
    if (openedByTick) {
      // Longer than the 5000 ms wait inside the box, so that if ticks stop, the inner check can
      // fail and answer the box before this one gives up.
      ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    } else {
      showBox();
    }
    const int afterBox = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= afterBox + 3; }, 5000))
        << "the timer stopped with the box";
  }
}

}  // namespace
