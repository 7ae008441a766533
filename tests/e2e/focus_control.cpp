// The focus scenario's control on Linux: the least a Qt program does to be
// the active one after start, a window shown and its activation asked for.
// Where even this window stays inactive, the window manager gives no newly
// started program the focus.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("KVR507 focus control");
  window.setGeometry(59, 178, 320, 240);
  window.show();
  // Qt sends the request once the window is mapped.
  window.activateWindow();
  return app.exec();
}
