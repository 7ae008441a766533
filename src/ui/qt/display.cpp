#include "ui/qt/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>
#include <cstring>

namespace ui::qt {
namespace {

void AddReason(std::string& error, const std::string& reason) {
  error += (error.empty() ? "" : "; ") + reason;
}

bool XDisplayAnswers(std::string& error) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (connected) return true;
  const QByteArray display = qgetenv("DISPLAY");
  AddReason(error, display.isEmpty()
                       ? std::string("DISPLAY is not set")
                       : "cannot connect to the X server \"" + display.toStdString() + "\"");
  return false;
}

// The compositor's socket, found as a Wayland client finds it: WAYLAND_DISPLAY
// (by default "wayland-0") is a path, or a name in XDG_RUNTIME_DIR.
std::string WaylandSocketPath(const std::string& name) {
  if (name.starts_with('/')) return name;
  const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  return runtimeDir.isEmpty() ? std::string() : runtimeDir.toStdString() + "/" + name;
}

// Connects and hangs up at once: a socket left behind by a compositor that
// has ended refuses the connection.
bool SocketAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool connected =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

// Looked for where Qt looks, by the keys in the plugins' metadata, which Qt
// reads without loading the plugin.
bool QtHasPlatformPlugin(const QString& key) {
  QStringList folders;
  for (const QString& path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  }
  for (const QString& folder : folders) {
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
      const QJsonObject metaData = QPluginLoader(folder + "/" + file).metaData();
      const QJsonArray keys = metaData.value("MetaData").toObject().value("Keys").toArray();
      if (keys.contains(key)) return true;
    }
  }
  return false;
}

// `plugin` is "wayland" or one of its variants ("wayland-egl").
bool WaylandDisplayAnswers(const QString& plugin, std::string& error) {
  const QByteArray announced = qgetenv("WAYLAND_DISPLAY");
  const std::string name = announced.isEmpty() ? "wayland-0" : announced.toStdString();
  if (!SocketAnswers(WaylandSocketPath(name))) {
    AddReason(error, "cannot connect to the Wayland display \"" + name + "\"");
    return false;
  }
  if (!QtHasPlatformPlugin(plugin)) {
    AddReason(error, "Qt has no platform plugin \"" + plugin.toStdString() + "\"");
    return false;
  }
  return true;
}

// Whether Qt can run on the platform of this plugin here.
bool CanRunOn(const QByteArray& plugin, std::string& error) {
  if (plugin == "xcb") return XDisplayAnswers(error);
  if (plugin.startsWith("wayland")) return WaylandDisplayAnswers(QString::fromUtf8(plugin), error);
  return true;  // it needs no display (offscreen), or reports its own failure
}

// The first platform of the list that Qt can run on, as Qt tries them in
// turn; empty when none, with the reasons in `error`.
QByteArray FirstUsable(const QByteArray& platforms, std::string& error) {
  for (const QByteArray& entry : platforms.split(';')) {
    if (CanRunOn(entry.split(':').first(), error)) return entry;  // options after ':'
  }
  return {};
}

}  // namespace

bool ChooseDisplay(std::string& platform, std::string& error) {
  const QByteArray usersChoice = qgetenv("QT_QPA_PLATFORM");
  std::string reasons;
  const QByteArray usable =
      FirstUsable(usersChoice.isEmpty() ? "xcb;wayland" : usersChoice, reasons);
  if (usable.isEmpty()) {
    error = reasons;
    return false;
  }
  platform = usersChoice.isEmpty() ? usable.toStdString() : std::string();
  return true;
}

}  // namespace ui::qt
