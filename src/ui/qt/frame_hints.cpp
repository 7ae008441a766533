#include "ui/qt/frame_hints.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ui::qt {
namespace {

// The Motif window manager hints, as the managers read them.
constexpr std::uint32_t kHintsFunctions = 1 << 0;
constexpr std::uint32_t kHintsDecorations = 1 << 1;
constexpr std::uint32_t kFunctionResize = 1 << 1;
constexpr std::uint32_t kFunctionMove = 1 << 2;
constexpr std::uint32_t kFunctionMinimize = 1 << 3;
constexpr std::uint32_t kFunctionMaximize = 1 << 4;
constexpr std::uint32_t kFunctionClose = 1 << 5;
constexpr std::uint32_t kDecorBorder = 1 << 1;
constexpr std::uint32_t kDecorResizeHandles = 1 << 2;
constexpr std::uint32_t kDecorTitle = 1 << 3;
constexpr std::uint32_t kDecorMenu = 1 << 4;
constexpr std::uint32_t kDecorMinimize = 1 << 5;
constexpr std::uint32_t kDecorMaximize = 1 << 6;

// flags, functions, decorations, input mode, status
using MotifHints = std::array<std::uint32_t, 5>;

MotifHints HintsFor(bool systemMenu, bool minimize, bool maximize) {
  std::uint32_t functions = kFunctionMove | kFunctionResize;
  std::uint32_t decorations = kDecorBorder | kDecorResizeHandles | kDecorTitle;
  // Without the window menu there is no close, and no button beside it.
  if (systemMenu) {
    functions |= kFunctionClose;
    decorations |= kDecorMenu;
    if (minimize) {
      functions |= kFunctionMinimize;
      decorations |= kDecorMinimize;
    }
    if (maximize) {
      functions |= kFunctionMaximize;
      decorations |= kDecorMaximize;
    }
  }
  return {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
}

// Writes the hint whenever Qt may just have written its own: when the native
// window is made, and when it is shown (the show event comes before the map).
class HintWriter final : public QObject {
 public:
  explicit HintWriter(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  void Set(const MotifHints& hints) {
    hints_ = hints;
    Write();
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) Write();
    return false;
  }

 private:
  void Write() {
    // The offscreen platform answers as an X11 application too, without an
    // X connection or X windows.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window_.testAttribute(Qt::WA_WState_Created)) {
      return;
    }
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
    if (atom == nullptr) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window_.winId()), atom->atom, atom->atom, 32,
                        hints_.size(), hints_.data());
    std::free(atom);
    xcb_flush(connection);
  }

  QWidget& window_;
  MotifHints hints_{};
};

HintWriter& WriterOf(QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* writer = dynamic_cast<HintWriter*>(child)) return *writer;
  }
  return *new HintWriter(window);  // owned by the window
}

}  // namespace

void KeepFrameHints(QWidget& window, bool systemMenu, bool minimize, bool maximize) {
  WriterOf(window).Set(HintsFor(systemMenu, minimize, maximize));
}

}  // namespace ui::qt
