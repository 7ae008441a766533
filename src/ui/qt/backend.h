// The Qt backend: start-up, the message loop, and the factories of the peers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/native.h"

class QApplication;

namespace ui::qt {

class Backend final : public native::Backend {
 public:
  Backend();
  ~Backend() override;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  bool Initialize(const std::string& title, std::string& error) override;
  std::unique_ptr<native::Window> CreateWindow(native::WindowEvents& events) override;
  std::unique_ptr<native::Timer> CreateTimer(std::function<void()> tick) override;
  void RunLoop() override;
  void Quit() override;
  native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                      const std::string& copyText) override;
  std::string ProgramFilePath() override;
  void End() override;

 private:
  // The program takes no command line: Qt sees the program's name and the
  // platform chosen for it only, and keeps using them while it runs.
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> application_;
};

}  // namespace ui::qt
