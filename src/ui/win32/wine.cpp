#include "ui/win32/wine.h"

#include "ui/win32/windows_api.h"

namespace ui::win32 {
namespace {

std::optional<bool> pretended;

}  // namespace

// Wine's ntdll exports its version; that of Windows has no such function.
bool RunsUnderWine() {
  static const bool underWine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return pretended.value_or(underWine);
}

void PretendRunsUnderWine(std::optional<bool> underWine) { pretended = underWine; }

}  // namespace ui::win32
