// The yardstick of the readings box's memory: Qt's own text box doing the
// box's work. A bare QPlainTextEdit of the box's size, place and font that
// wraps anywhere, holding the header, takes the lines of a file (the
// readings as the box shows them, framed, in UTF-8), one each 500 ms, each
// inserted at the top as the program inserts a reading; then it says
// "batch" on stdout. A select-all and copy is left to whoever drives it, as
// a user makes one. Its window does not take the focus when shown, as the
// program's readings window does not during a batch.
//
//     box_memory_qt LINES-FILE
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: box_memory_qt LINES-FILE\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "box_memory_qt: cannot open %s\n", argv[1]);
    return 2;
  }
  // The program's font: the same characters a line.
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
  QWidget window;
  window.setWindowTitle("box_memory_qt");
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.setGeometry(421, 115, 503, 288);
  QPlainTextEdit edit(&window);
  edit.setGeometry(24, 16, 464, 256);
  edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit.setWordWrapMode(QTextOption::WrapAnywhere);
  edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setPlainText("---\nreading of the data.\nThis memo lets us see the");
  window.show();

  // The program's insertion: no undo step, the text and a line end at the
  // start of the first line. One tick more after the last, for its paint.
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] {
    // A line at a time, as the program reads: none is held before it shows.
    const QByteArray line = file.readLine();
    if (line.isEmpty()) {
      clock.stop();
      std::printf("batch\n");
      std::fflush(stdout);
      return;
    }
    QTextDocument* document = edit.document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.insertText(QString::fromUtf8(line.endsWith('\n') ? line : line + '\n'));
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
  });
  clock.start(500);
  return app.exec();
}
