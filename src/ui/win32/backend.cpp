#include "ui/win32/backend.h"

#include "ui/win32/error_box.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/timer.h"
#include "ui/win32/unicode.h"
#include "ui/win32/window.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {
namespace {

class Backend final : public native::Backend {
 public:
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

bool Backend::Initialize(const std::string&, std::string& error) {
  // With the manifest this loads version 6 of the common controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (!Window::RegisterClass()) {
    error = "Cannot register the window class (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
  return true;
}

std::unique_ptr<native::Window> Backend::CreateWindow(native::WindowEvents& events) {
  return std::make_unique<Window>(events, system_, fonts_);
}

std::unique_ptr<native::Timer> Backend::CreateTimer(std::function<void()> tick) {
  return std::make_unique<Timer>(std::move(tick));
}

void Backend::RunLoop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void Backend::Quit() { ::PostQuitMessage(0); }

native::ErrorBoxAnswer Backend::ShowErrorBox(const std::string& caption, const std::string& text,
                                             const std::string& copyText) {
  return win32::ShowErrorBox(caption, text, copyText, system_.underWine);
}

std::string Backend::ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the buffer's size returned, so only a smaller length
    // means a whole path. Otherwise the buffer doubles, 260 to 520 characters, and the call is
    // repeated; a failure's 0 ends the loop with an empty path.
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

void Backend::End() { Window::UnregisterClass(); }

}  // namespace

std::unique_ptr<native::Backend> MakeBackend(const System& system) {
  return std::make_unique<Backend>(system);
}

}  // namespace ui::win32

namespace ui::native {

std::unique_ptr<Backend> MakeBackend() { return win32::MakeBackend(win32::DetectSystem()); }

}  // namespace ui::native
