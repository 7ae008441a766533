// The readings box of the Qt build, in-process on the platform the program
// uses: seven insertions at the top through the component library, against
// Qt laying out the same line alone (setPlainText into a fresh
// QPlainTextEdit of the same size that wraps anywhere).
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/kvr507readingsu1.h"
#include "display_bench.h"
#include "ui/application.h"
#include "ui/qt/memo.h"

namespace {

using display_bench::Kind;

void Settle() { QApplication::processEvents(); }

// Runs the event loop until `done`; a window manager that never maps or
// activates a window ends the benchmark with a message instead of a hang.
void SettleUntil(const std::function<bool()>& done, const char* what) {
  constexpr int kBoundMs = 20'000;
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > kBoundMs) {
      std::fprintf(stderr, "display_qt: %s did not happen within %d s\n", what, kBoundMs / 1000);
      std::exit(1);
    }
    Settle();
  }
}

// The floor's edits are made fresh, each in the same window, shown once and
// kept until the process ends, as the program's own windows are.
class Floor {
 public:
  explicit Floor(const QPlainTextEdit& shape) : shape_(shape) {
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setGeometry(shape.window()->geometry().translated(0, 320));
    window_->show();
    SettleUntil([&] { return window_->windowHandle()->isExposed(); }, "the floor's window to show");
  }

  double Ms(const std::string& line) {
    QPlainTextEdit edit(window_);
    edit.setGeometry(shape_.geometry());
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setWordWrapMode(QTextOption::WrapAnywhere);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.show();
    Settle();
    const QString text = QString::fromStdString(line);
    return display_bench::TimeMs([&] { edit.setPlainText(text); }, Settle);
  }

 private:
  const QPlainTextEdit& shape_;
  QWidget* window_ = new QWidget;
};

}  // namespace

int main() {
  ui::Application.Initialize();
  ui::Application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
  // As in the program, the main window then has the focus, not the box.
  auto* main = new QWidget;
  main->setGeometry(59, 178, 320, 240);
  main->show();
  SettleUntil([&] { return QApplication::activeWindow() == main; },
              "the activation of the main window");
  ui::TMemoLines& lines = KVR507ReadingsF1->meTmpDisplayFileRead->Lines;
  QPlainTextEdit* shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() == "KVR507ReadingsF1") shown = top->findChild<QPlainTextEdit*>();
  }
  Floor floor(*shown);

  const display_bench::Backend backend{
      .name = "qt",
      .restart = [&] { display_bench::Restart(lines); },
      .insert = [&](const std::string& line) { lines.Insert(0, line); },
      .floorMs = [&](const std::string& line, int) { return floor.Ms(line); },
      .settle = Settle,
  };
  const auto results = display_bench::Run(
      backend,
      {{"1 KB", 1'000, 5}, {"10 KB", 10'000, 5}, {"100 KB", 100'000, 3}, {"1 MB", 1'000'000, 1}});
  using display_bench::Result;
  std::printf(
      "display/qt insert/floor ratio at 100 KB: %.2f (spaced %.2f, unbroken %.2f, 3-byte %.2f)\n",
      display_bench::Worst(results, 100'000, [](const Result& r) { return r.Ratio(); }),
      results.at({100'000, Kind::Spaced}).Ratio(), results.at({100'000, Kind::Unbroken}).Ratio(),
      results.at({100'000, Kind::ThreeByte}).Ratio());
  const auto cost = [&](Kind kind, double Result::*figure) {
    return results.at({1'000'000, kind}).*figure / results.at({100'000, kind}).*figure;
  };
  std::printf(
      "display/qt 1 MB / 100 KB cost: %.2f (spaced %.2f, unbroken %.2f; the floor's own %.2f, "
      "%.2f)\n",
      std::max(cost(Kind::Spaced, &Result::insertMs), cost(Kind::Unbroken, &Result::insertMs)),
      cost(Kind::Spaced, &Result::insertMs), cost(Kind::Unbroken, &Result::insertMs),
      cost(Kind::Spaced, &Result::floorMs), cost(Kind::Unbroken, &Result::floorMs));
  display_bench::WorstTick(backend, ui::qt::Memo::kLayoutLimit);
  return 0;
}
