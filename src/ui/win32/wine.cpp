#include "ui/win32/wine.h"

#include "ui/win32/windows_api.h"

namespace ui::win32 {

// Wine's ntdll exports its version; that of Windows has no such function.
bool RunsUnderWine() {
  static const bool underWine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return underWine;
}

}  // namespace ui::win32
