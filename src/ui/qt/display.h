// Which windowing system Qt is to run on, chosen before Qt starts: Qt itself
// aborts the process when it finds no display.
#pragma once

#include <string>

namespace ui::qt {

// Sets `platform` to the platform plugin Qt is to load: "xcb" whenever an X
// display answers, on a Wayland desktop too (XWayland), since only there do
// the windows go where they are placed; else "wayland" when a Wayland display
// answers and Qt has a plugin for it. Leaves it empty when the user chose in
// QT_QPA_PLATFORM. False, with the reason in `error`, when Qt would find no
// display.
bool ChooseDisplay(std::string& platform, std::string& error);

}  // namespace ui::qt
