#include "ui/qt/backend.h"

#include <malloc.h>
#include <QApplication>
#include <QFont>
#include <QIcon>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/qt/display.h"
#include "ui/qt/error_box.h"
#include "ui/qt/timer.h"
#include "ui/qt/window.h"

namespace ui::qt {
namespace {

// The sizes a window manager shows in title bars and task switchers. Qt
// decodes every size it is given at start-up; launchers take the larger ones
// from the installed icon theme.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {64, 48, 32, 16}) {
    icon.addFile(QStringLiteral(":/icon/kvr507-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

class Backend final : public native::Backend {
 public:
  bool Initialize(const std::string& title, std::string& error) override {
    std::string platform;
    if (!ChooseDisplay(platform, error)) return false;
    // The program takes no command line: Qt sees the program's name and the
    // platform chosen for it only. Qt keeps using them while it runs.
    arguments_ = {ProgramFilePath()};
    if (!platform.empty()) arguments_.insert(arguments_.end(), {"-platform", platform});
    argv_.clear();
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());
    // Qt's threads (the X connection's reader, the D-Bus link) would each
    // get an allocation arena of their own, 64 MB of address space apiece
    // for the little they allocate: half of what the idle program reserves,
    // and room a limit on the address space should leave to the readings.
    mallopt(M_ARENA_MAX, 1);
    // A block of this size or more (a reading's text, the layout's glyph
    // arrays) is mapped on its own and given back when freed. Left to
    // itself, glibc raises the bound to the size of each such block freed,
    // and later ones of that size go into the heap, where the gaps between
    // them stay resident: 6 MB more at the peak of a batch of 1 MiB
    // readings, and over a long run half of what the program held.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    application_ = std::make_unique<QApplication>(argc_, argv_.data());
    if (QGuiApplication::platformName().startsWith("wayland")) {
      std::fprintf(stderr,
                   "%s: running on Wayland, where the compositor chooses the windows' places\n",
                   title.c_str());
    }
    // Only the core ends the program, never the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());
    // The window definitions place their controls in pixels for an 8-point
    // dialog font; the desktop's larger default would run the labels of the
    // main window into each other.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    return true;
  }

  std::unique_ptr<native::Window> CreateWindow(native::WindowEvents& events) override {
    return std::make_unique<Window>(events);
  }

  std::unique_ptr<native::Timer> CreateTimer(std::function<void()> tick) override {
    return std::make_unique<Timer>(std::move(tick));
  }

  void RunLoop() override { QApplication::exec(); }

  // Queued behind the events already waiting, which the loop still handles.
  // exit, not quit: Qt 6's quit first asks every window to close, and ours
  // refuse, since the core decides what a close does.
  void Quit() override {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

  native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                      const std::string& copyText) override {
    return qt::ShowErrorBox(caption, text, copyText);
  }

  // The file the process runs, under its present name; no application object needed.
  std::string ProgramFilePath() override {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/self/exe", failed).string();
  }

  void End() override { application_.reset(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> application_;
};

}  // namespace

std::unique_ptr<native::Backend> MakeBackend() { return std::make_unique<Backend>(); }

}  // namespace ui::qt

namespace ui::native {

std::unique_ptr<Backend> MakeBackend() { return qt::MakeBackend(); }

}  // namespace ui::native
