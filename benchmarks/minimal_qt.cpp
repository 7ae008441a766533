// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show two windows with the captions, places and sizes of ours.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget main;
  QWidget readings;
  main.setWindowTitle("KVR507f1");
  main.setGeometry(59, 178, 320, 240);
  readings.setWindowTitle("KVR507ReadingsF1");
  readings.setGeometry(421, 115, 503, 288);
  readings.show();
  main.show();
  return app.exec();
}
