// The Qt backend: start-up, the message loop, and the factories of the peers.
#pragma once

#include <memory>

#include "ui/native.h"

namespace ui::qt {

std::unique_ptr<native::Backend> MakeBackend();

}  // namespace ui::qt
