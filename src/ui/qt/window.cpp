#include "ui/qt/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <stdexcept>
#include <vector>

#include "ui/qt/frame_hints.h"
#include "ui/qt/label.h"
#include "ui/qt/memo.h"

namespace ui::qt {
namespace {

// The widget itself: it reports activations and close requests.
class Surface final : public QWidget {
 public:
  explicit Surface(native::WindowEvents& events) : events_(events) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) events_.FocusArrived();
    return QWidget::event(event);
  }

  // The core decides what a close request does: hide the window or end the program.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    events_.CloseRequested();
  }

 private:
  native::WindowEvents& events_;
};

// A window manager ignores a request to activate a window it has not mapped
// yet, and Qt, asked before, sends the request whenever that window maps: a
// window mapped after a later one would take the activation back. So the
// activation the last Show asks for goes out once every window shown is
// mapped (exposed), and only then.
class Activation final : public QObject {
 public:
  static Activation& Instance() {
    static Activation& activation = *new Activation;  // lives as long as the program
    return activation;
  }

  void AskFor(QWidget& window) {
    target_ = &window;
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && !handle->isExposed()) {
      handle->installEventFilter(this);
      unmapped_.push_back(handle);
    }
    SendWhenAllMapped();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      std::erase(unmapped_, watched);
      watched->removeEventFilter(this);
      SendWhenAllMapped();
    }
    return false;
  }

 private:
  void SendWhenAllMapped() {
    // A window gone or hidden again before it mapped is waited for no more.
    std::erase_if(unmapped_, [](const QPointer<QWindow>& window) {
      return window == nullptr || !window->isVisible();
    });
    if (target_ == nullptr || !unmapped_.empty()) return;
    target_->activateWindow();
    target_ = nullptr;
  }

  QPointer<QWidget> target_;
  std::vector<QPointer<QWindow>> unmapped_;
};

}  // namespace

// Under scaling Qt asks the window manager for a resize step of the scale,
// from a base size it leaves at -2 x -2; fluxbox reads that as a window of
// 65534 x 65534. With a base of 0 x 0 every manager reads the size given;
// only the native window takes it, so that window is made here. Size hints
// are the X window manager's: other platforms have none.
Window::Window(native::WindowEvents& events) : widget_(new Surface(events)) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  widget_->winId();
  widget_->windowHandle()->setBaseSize(QSize(0, 0));
}

Window::~Window() { delete widget_; }

void Window::SetCaption(const std::string& caption) {
  if (widget_ == nullptr) return;
  widget_->setWindowTitle(QString::fromStdString(caption));
}

// For a top-level widget the geometry is that of the client area; setting it
// also keeps the window manager from choosing a place of its own.
void Window::SetClientRect(const native::Rect& rect) {
  if (widget_ == nullptr) return;
  widget_->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

void Window::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
  if (widget_ == nullptr) return;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (systemMenu) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (maximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // Changing the flags moves the window by its frame position; the client
  // area stays where it was placed.
  const QRect client = widget_->geometry();
  const bool placed = widget_->testAttribute(Qt::WA_Moved);
  widget_->setWindowFlags(flags);
  if (placed) widget_->setGeometry(client);
  KeepFrameHints(*widget_, systemMenu, minimize, maximize);
}

// Not every window manager activates a window it maps (openbox with
// focusNew off, KWin's focus-stealing prevention), so the activation is
// asked for, with the time of the program's latest X event, as managers
// require of a program's request.
void Window::Show() {
  if (widget_ == nullptr) return;
  if (widget_->isVisible()) widget_->raise();
  widget_->show();
  Activation::Instance().AskFor(*widget_);
}

void Window::Hide() {
  if (widget_ != nullptr) widget_->hide();
}

QWidget& Window::Parent() const {
  if (widget_ == nullptr) throw std::runtime_error("Cannot create a control: its window is gone");
  return *widget_;
}

std::unique_ptr<native::Label> Window::CreateLabel(const native::Rect& place) {
  return std::make_unique<Label>(Parent(), place);
}

std::unique_ptr<native::Memo> Window::CreateMemo(const native::Rect& place) {
  return std::make_unique<Memo>(Parent(), place);
}

}  // namespace ui::qt
