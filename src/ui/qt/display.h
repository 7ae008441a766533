// Whether the windowing system Qt is about to use can be reached.
#pragma once

#include <string>

namespace ui::native::qt {

// False, with the reason in `error`, when Qt would find no display. Qt
// itself aborts the process in that case, so this runs before it starts.
bool DisplayReachable(std::string& error);

}  // namespace ui::native::qt
