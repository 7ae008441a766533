// Whether the program runs under wine. Wine differs from Windows in places;
// a workaround for wine asks this first, so that it never changes the
// program on Windows.
#pragma once

#include <optional>

namespace ui::win32 {

bool RunsUnderWine();

// A test seam: the tests all run under wine, and take the Windows paths by
// pretending otherwise. std::nullopt goes back to what is detected.
void PretendRunsUnderWine(std::optional<bool> underWine);

}  // namespace ui::win32
