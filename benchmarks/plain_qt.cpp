// The second yardstick of the start-up benchmark: the program's job written
// straight on Qt Widgets, without our layers. The two windows with their
// captions and places, the two labels, the text box, the 500 ms clock, and
// std::getline on the data file, which stays open from the start.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <fstream>
#include <string>

class MainWindow : public QWidget {
 public:
  explicit MainWindow(QPlainTextEdit& box) : box_(box) {
    setWindowTitle("KVR507f1");
    setGeometry(59, 178, 320, 240);
    (new QLabel("Cycles Completed:", this))->move(69, 165);
    count_->move(176, 165);
    connect(&clock_, &QTimer::timeout, this, [this] {
      count_->setText(QString::number(++cycles_));
      count_->adjustSize();
      if (cycles_ >= 8) return;
      std::string line;
      std::getline(data_, line);
      QTextCursor(box_.document()).insertText(QString::fromStdString(">>" + line + "<<\n"));
    });
    clock_.start(500);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      cycles_ = 0;
      box_.setPlainText("---\nreading of the data.\nThis memo lets us see the");
    }
    return QWidget::event(event);
  }

 private:
  QPlainTextEdit& box_;
  QLabel* count_ = new QLabel("laCyclesCount", this);
  QTimer clock_;
  std::ifstream data_{"KVR507datafile.txt", std::ios::binary};
  int cycles_ = 0;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget readings;
  readings.setWindowTitle("KVR507ReadingsF1");
  readings.setGeometry(421, 115, 503, 288);
  QPlainTextEdit box("meTmpDisplayFileRead", &readings);
  box.setGeometry(24, 16, 464, 256);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setTabChangesFocus(true);
  MainWindow main(box);
  readings.show();
  main.show();
  return app.exec();
}
