// The Win32 backend: start-up, the message loop, and the factories of the peers.
#include <memory>

#include "ui/native.h"
#include "ui/win32/error_box.h"
#include "ui/win32/timer.h"
#include "ui/win32/unicode.h"
#include "ui/win32/window.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {
namespace {

class Backend final : public native::Backend {
 public:
  bool Initialize(const std::string&, std::string& error) override {
    // With the manifest this loads version 6 of the common controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (!Window::RegisterClass()) {
      error = "Cannot register the window class (error " + std::to_string(::GetLastError()) + ")";
      return false;
    }
    return true;
  }

  std::unique_ptr<native::Window> CreateWindow(native::WindowEvents& events) override {
    return std::make_unique<Window>(events);
  }

  std::unique_ptr<native::Timer> CreateTimer(std::function<void()> tick) override {
    return std::make_unique<Timer>(timers_, std::move(tick));
  }

  void RunLoop() override {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

  void Quit() override { ::PostQuitMessage(0); }

  native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                      const std::string& copyText) override {
    return win32::ShowErrorBox(caption, text, copyText);
  }

  std::string ProgramFilePath() override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length < path.size()) {
        path.resize(length);
        return Narrow(path);
      }
      path.resize(path.size() * 2);
    }
  }

  void End() override { Window::UnregisterClass(); }

 private:
  Timer::Registry timers_;
};

}  // namespace
}  // namespace ui::win32

namespace ui::native {

Backend& Platform() {
  static win32::Backend& backend = *new win32::Backend;
  return backend;
}

}  // namespace ui::native
