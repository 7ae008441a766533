#include "ui/win32/system.h"

namespace ui::win32 {
namespace {

template <typename Function>
void Lookup(HMODULE module, const char* name, Function& function) {
  // Through the generic function type, which every function type converts from.
  function =
      reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace

System DetectSystem() {
  System found;
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  Lookup(user32, "GetDpiForWindow", found.getDpiForWindow);
  Lookup(user32, "AdjustWindowRectExForDpi", found.adjustWindowRectExForDpi);
  Lookup(user32, "SystemParametersInfoForDpi", found.systemParametersInfoForDpi);
  // Wine's ntdll exports its version; that of Windows has no such function.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  found.underWine = ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return found;
}

}  // namespace ui::win32
