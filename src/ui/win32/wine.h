// Whether the program runs under wine. Wine differs from Windows in places;
// a workaround for wine asks this first, so that it never changes the
// program on Windows.
#pragma once

namespace ui::win32 {

bool RunsUnderWine();

}  // namespace ui::win32
