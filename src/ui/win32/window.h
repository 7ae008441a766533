// A top-level window whose client area is placed exactly where the core says,
// scaled to the window's DPI.
#pragma once

#include "ui/native.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/windows_api.h"

namespace ui::win32 {

class Window final : public native::Window {
 public:
  // Registers the window class shared by every window, with the program's icon.
  static bool RegisterClass();
  static void UnregisterClass();

  // Throws when the system refuses the window.
  Window(native::WindowEvents& events, const System& system, GuiFonts& fonts);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetCaption(const std::string& caption) override;
  void SetClientRect(const native::Rect& rect) override;
  void SetBorderIcons(bool systemMenu, bool minimize, bool maximize) override;
  void Show() override;
  void Hide() override;
  std::unique_ptr<native::Label> CreateLabel(const native::Rect& place) override;
  std::unique_ptr<native::Memo> CreateMemo(const native::Rect& place) override;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Activated();
  void PlaceClientArea();

  native::WindowEvents& events_;
  const System& system_;
  GuiFonts& fonts_;
  HWND hwnd_ = nullptr;
  // In design pixels; shown at dpi_.
  native::Rect clientRect_;
  int dpi_ = kDesignDpi;
  // The control that had the focus when the window was last deactivated.
  HWND focusedControl_ = nullptr;
  // Set while Show activates the window.
  bool showing_ = false;
};

}  // namespace ui::win32
