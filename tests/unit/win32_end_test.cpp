// The program's start-up and end on the Win32 backend, with its clock
// running when the main window is closed. Run under wine's checking heap,
// which fills freed blocks: anything the end leaves to the destruction of
// static objects that touches a block already freed faults there.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/kvr507readingsu1.h"
#include "app/kvr507u1.h"
#include "ui/application.h"
#include "ui/win32/windows_api.h"

namespace {

// As the user closing the main window after a few ticks.
void CALLBACK CloseMainWindow(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::PostMessageW(::FindWindowW(nullptr, L"KVR507f1"), WM_CLOSE, 0, 0);
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kvr507-end-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::create_directory(folder);
  std::filesystem::current_path(folder);
  std::ofstream("KVR507datafile.txt") << "a\nb\nc\n";

  ui::Application.Initialize();
  ui::Application.CreateForm(KVR507f1);
  ui::Application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
  ::SetTimer(nullptr, 0, 1200, CloseMainWindow);
  ui::Application.Run();
  std::printf("Run returned after %d ticks\n", static_cast<int>(KVR507f1->liCyclesCount));
  std::fflush(stdout);
  return 0;
}
