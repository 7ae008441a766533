// The program in-process on the Qt backend (offscreen), with the real error
// box answered while its modal loop runs. Each run of the program needs a
// process of its own, so each runs as a death test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/kvr507readingsu1.h"
#include "app/kvr507u1.h"
#include "ui/application.h"
#include "ui/memo.h"
#include "ui/qt/memo.h"

namespace {

// An empty folder as the current directory: the data file is missing.
void EnterEmptyFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "qt_app_test.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) std::_Exit(90);
}

// Runs `act` once `ready` holds, polled from whichever loop is running.
void When(std::function<bool()> ready, std::function<void()> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [=] {
    if (!ready()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start(10);
}

QMessageBox* OpenBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box != nullptr && box->isVisible() ? box : nullptr;
}

QWidget* Window(const char* caption) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() == caption) return top;
  }
  return nullptr;
}

int VisibleWindows() {
  int visible = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) visible += top->isVisible() ? 1 : 0;
  return visible;
}

// The start-up sequence of the program's entry point, with the box answered
// by `answer` as soon as it shows.
void StartWithMissingFile(QMessageBox::StandardButton answer) {
  EnterEmptyFolder();
  ui::Application.Initialize();
  When([] { return OpenBox() != nullptr; },
       [answer] {
         QMessageBox* box = OpenBox();
         const bool expected = box->windowTitle() == "qt_app_test" &&
                               box->text().startsWith("File not found.\n\n") &&
                               VisibleWindows() == 1;
         std::fprintf(stderr, expected ? "BOX FIRST ON SCREEN\n" : "BOX: %s / %s / %d windows\n",
                      qPrintable(box->windowTitle()), qPrintable(box->text()), VisibleWindows());
         box->button(answer)->click();
       });
  ui::Application.CreateForm(KVR507f1);
  ui::Application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
}

// The Qt box shows the longest reading whole: 1 MiB of text with its frame.
TEST(QtProgramBox, ShowsTheLongestReadingWhole) {
  EXPECT_EQ(
      ui::ShownLineLimit(ui::qt::Memo::kLayoutLimit, kvr507::kPieceSize, kvr507::kFrameLength),
      1'048'580u);
}

class QtProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
};

TEST_F(QtProgramTest, MissingFileAnsweredOkGivesSevenErrorLinesAfterSevenTicks) {
  EXPECT_EXIT(
      {
        StartWithMissingFile(QMessageBox::Ok);
        When([] { return KVR507f1->liCyclesCount >= 7; },
             [] {
               const std::string error = "Function \"udrReadLineOfData\"encountered problem\n";
               std::string expected;
               for (int i = 0; i < 7; ++i) expected += error;
               expected += "---\nreading of the data.\nThis memo lets us see the";
               const QString shown =
                   Window("KVR507ReadingsF1")->findChild<QPlainTextEdit*>()->toPlainText();
               std::fprintf(stderr,
                            shown.toStdString() == expected ? "SEVEN ERROR LINES\n" : "MEMO: %s\n",
                            qPrintable(shown));
               // The two labels of the main window lie side by side, apart.
               const auto labels = Window("KVR507f1")->findChildren<QLabel*>();
               const bool apart = labels.size() == 2 &&
                                  (labels[0]->geometry().right() < labels[1]->geometry().left() ||
                                   labels[1]->geometry().right() < labels[0]->geometry().left());
               std::fprintf(stderr, apart ? "LABELS APART\n" : "LABELS OVERLAP\n");
               Window("KVR507f1")->close();
             });
        ui::Application.Run();
        // The clock still ran; Run has ended the windows and Qt before it returned.
        std::fprintf(stderr, QCoreApplication::instance() == nullptr ? "ENDED\n" : "QT LEFT\n");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "BOX FIRST ON SCREEN\nSEVEN ERROR LINES\nLABELS APART\nENDED\n");
}

TEST_F(QtProgramTest, MissingFileAnsweredCancelEndsTheProgramWithExitCodeZero) {
  EXPECT_EXIT(
      {
        StartWithMissingFile(QMessageBox::Cancel);
        std::fprintf(stderr, "START-UP WENT ON\n");
        std::_Exit(5);
      },
      testing::ExitedWithCode(0), "BOX FIRST ON SCREEN\n$");
}

}  // namespace
