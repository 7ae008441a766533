// The Win32 backend: start-up, the message loop, and the factories of the peers.
#pragma once

#include "ui/native.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/system.h"

namespace ui::win32 {

class Backend final : public native::Backend {
 public:
  // Its windows, controls and error boxes act on `system`'s functions.
  explicit Backend(const System& system) : system_(system), fonts_(system_) {}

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
  const System system_;
  GuiFonts fonts_;
};

}  // namespace ui::win32
