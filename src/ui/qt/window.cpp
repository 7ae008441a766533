#include "ui/qt/window.h"

#include <QCloseEvent>
#include <QPointer>

#include "ui/qt/label.h"
#include "ui/qt/memo.h"

namespace ui::native::qt {
namespace {

// The window the last Show() activated. The core counts that activation as
// done when Show() returns, but the window manager activates newly mapped
// windows later, from inside the loop, one after the other. Until the
// awaited window's own activation arrives, the activations of the windows
// shown before it are stale and not reported: otherwise two windows shown in
// a row would look like the user moving from the first to the second.
QPointer<QtWindow> awaitedActivation;

}  // namespace

QtWindow::QtWindow(WindowEvents& events) : events_(events) {}

QtWindow::~QtWindow() = default;

void QtWindow::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

// For a top-level widget the geometry is that of the client area; setting it
// also keeps the window manager from choosing a place of its own.
void QtWindow::SetClientRect(const Rect& rect) {
  setGeometry(rect.left, rect.top, rect.width, rect.height);
}

void QtWindow::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (systemMenu) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (maximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // Changing the flags moves the window by its frame position; the client
  // area stays where it was placed.
  const QRect client = geometry();
  const bool placed = testAttribute(Qt::WA_Moved);
  setWindowFlags(flags);
  if (placed) setGeometry(client);
}

void QtWindow::Show() {
  awaitedActivation = this;
  show();
  raise();
  activateWindow();
}

void QtWindow::Hide() {
  if (awaitedActivation == this) awaitedActivation = nullptr;
  hide();
}

std::unique_ptr<Label> QtWindow::CreateLabel(const Rect& place) {
  return std::make_unique<QtLabel>(*this, place);
}

std::unique_ptr<Memo> QtWindow::CreateMemo(const Rect& place) {
  return std::make_unique<QtMemo>(*this, place);
}

bool QtWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    if (awaitedActivation == nullptr || awaitedActivation == this) {
      awaitedActivation = nullptr;
      events_.FocusArrived();
    }
  }
  return QWidget::event(event);
}

// The core decides what a close request does: hide the window or end the program.
void QtWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  events_.CloseRequested();
}

}  // namespace ui::native::qt
