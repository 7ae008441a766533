// What Qt's own text box needs in memory to show one reading of 1 MiB: a
// bare QPlainTextEdit of the readings box's size that wraps anywhere, in a
// window of its own, as the floor of the readings box's memory. Peak
// resident size (VmHWM) when idle, with the reading shown, and once the
// caret is placed in it, which has Qt measure the caret's place in the line;
// and what that measure takes.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

double PeakMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024 / 1e6;
  }
  return 0;
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setGeometry(421, 115, 503, 288);
  QPlainTextEdit edit(&window);
  edit.setGeometry(24, 16, 464, 256);
  edit.setWordWrapMode(QTextOption::WrapAnywhere);
  edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setPlainText("---\nreading of the data.\nThis memo lets us see the");
  window.show();
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) Settle();
  std::printf("box memory/Qt's own box, idle: %.0f MB\n", PeakMb());

  const QString reading = ">>" + QString(1 << 20, u'a') + "<<\n";
  QTextCursor(edit.document()).insertText(reading);
  Settle();
  std::printf("box memory/Qt's own box, one 1 MiB reading shown: %.0f MB\n", PeakMb());

  edit.setFocus();
  QElapsedTimer measure;
  measure.start();
  edit.moveCursor(QTextCursor::Start);
  Settle();
  std::printf("box memory/Qt's own box, caret placed in it: %.0f MB, in %lld ms\n", PeakMb(),
              static_cast<long long>(measure.elapsed()));
}
