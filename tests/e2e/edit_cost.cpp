// The yardstick of the scenarios' pace under wine: what wine's own EDIT
// control takes to show the readings the program showed. A bare EDIT with
// the styles, size and font of the program's readings box (which must be on
// screen) gets the box's lines below the readings, then each reading
// inserted at the top, as a tick inserts it. Prints the longest insertion,
// painting included, in milliseconds.
//
//     edit_cost FILE READINGS
//
// FILE: the box's lines as copied (UTF-8, "\n" between lines); READINGS:
// how many of them, from the top, are readings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ui/win32/dpi.h"
#include "ui/win32/gui_font.h"
#include "ui/win32/system.h"
#include "ui/win32/unicode.h"
#include "ui/win32/windows_api.h"

namespace {

std::vector<std::string> Lines(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string line; std::getline(split, line, '\n');) lines.push_back(line);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: edit_cost FILE READINGS\n");
    return 2;
  }
  const std::vector<std::string> lines = Lines(argv[1]);
  const std::size_t readings = std::strtoul(argv[2], nullptr, 10);
  const HWND box =
      ::FindWindowExW(::FindWindowW(nullptr, L"KVR507ReadingsF1"), nullptr, L"EDIT", nullptr);
  if (box == nullptr || readings > lines.size()) {
    std::fprintf(stderr, "edit_cost: no readings box on screen, or fewer lines than readings\n");
    return 1;
  }
  RECT place{};
  ::GetWindowRect(box, &place);
  // Shown without taking the focus from the program's windows.
  const HWND window =
      ::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"edit cost", WS_OVERLAPPEDWINDOW, 0, 0,
                        place.right - place.left + 64, place.bottom - place.top + 64, nullptr,
                        nullptr, nullptr, nullptr);
  const HWND edit = ::CreateWindowExW(
      static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_EXSTYLE)), L"EDIT", L"",
      static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_STYLE)), 16, 16, place.right - place.left,
      place.bottom - place.top, window, nullptr, nullptr, nullptr);
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  const ui::win32::System system = ui::win32::DetectSystem();
  ui::win32::GuiFonts fonts(system);
  ::SendMessageW(edit, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts.At(ui::win32::DpiOf(system, box))), FALSE);
  ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  std::string below;
  for (std::size_t i = readings; i < lines.size(); ++i)
    below += (i > readings ? "\n" : "") + lines[i];
  ::SetWindowTextW(edit, ui::win32::WithCrLf(ui::win32::Widen(below)).c_str());
  ::UpdateWindow(window);
  double worst = 0;
  for (std::size_t i = readings; i-- > 0;) {
    const std::wstring text = ui::win32::Widen(lines[i]) + L"\r\n";
    const auto start = std::chrono::steady_clock::now();
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    ::UpdateWindow(edit);  // paints there and then
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > worst) worst = ms;
  }
  std::printf("%.1f\n", worst);
  ::DestroyWindow(window);
  return 0;
}
