#include "ui/qt/display.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>

namespace ui::native::qt {
namespace {

// Qt picks its platform from QT_QPA_PLATFORM, else Wayland when a Wayland
// display is announced, else X11. Only the X11 connection is tried here;
// the others need no display (offscreen) or report their own failure.
bool UsesX11() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty()) return platform.startsWith("xcb");
  return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

bool DisplayReachable(std::string& error) {
  if (!UsesX11()) return true;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (connected) return true;
  const QByteArray display = qgetenv("DISPLAY");
  error = display.isEmpty() ? std::string("DISPLAY is not set")
                            : "cannot connect to the X server \"" + display.toStdString() + "\"";
  return false;
}

}  // namespace ui::native::qt
