// The Win32 backend: start-up, the message loop, and the factories of the peers.
#pragma once

#include <memory>

#include "ui/native.h"
#include "ui/win32/system.h"

namespace ui::win32 {

// Its windows, controls and error boxes act on `system`'s functions.
std::unique_ptr<native::Backend> MakeBackend(const System& system);

}  // namespace ui::win32
