// The Qt backend: the application object, the message loop and the factories
// of the peers.
#include <QApplication>
#include <QIcon>
#include <filesystem>
#include <string>

#include "ui/native.h"
#include "ui/qt/display.h"
#include "ui/qt/error_box.h"
#include "ui/qt/timer.h"
#include "ui/qt/window.h"

namespace ui::native {
namespace qt {
namespace {

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {256, 128, 64, 48, 32, 16}) {
    icon.addFile(QStringLiteral(":/icon/kvr507-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

class QtBackend final : public Backend {
 public:
  bool Initialize(std::string& error) override {
    if (!DisplayReachable(error)) return false;
    // The program takes no command line: Qt sees the program's name only.
    static std::string programName = ProgramFilePath();
    static int argc = 1;
    static char* argv[] = {programName.data(), nullptr};
    // Never deleted: the windows, owned by the core, may outlive main().
    new QApplication(argc, argv);
    // Only the core ends the program, never the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());
    return true;
  }

  std::unique_ptr<Window> CreateWindow(WindowEvents& events) override {
    return std::make_unique<QtWindow>(events);
  }

  std::unique_ptr<Timer> CreateTimer(std::function<void()> tick) override {
    return std::make_unique<QtTimer>(std::move(tick));
  }

  void RunLoop() override { QApplication::exec(); }

  // Queued behind the events already waiting, which the loop still handles.
  // exit, not quit: Qt 6's quit first asks every window to close, and ours
  // refuse, since the core decides what a close does.
  void Quit() override {
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

  ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text) override {
    return qt::ShowErrorBox(caption, text);
  }

  // The file the process runs, under its present name; no application object needed.
  std::string ProgramFilePath() override {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/self/exe", failed).string();
  }
};

}  // namespace
}  // namespace qt

Backend& Platform() {
  static qt::QtBackend backend;
  return backend;
}

}  // namespace ui::native
