// A place of a window definition as the seam takes it; for the core's own
// implementation files, so that the program never sees the seam.
#pragma once

#include "ui/definition.h"
#include "ui/native.h"

namespace ui {

inline native::Rect NativeRect(const TRect& rect) {
  return {.left = rect.left, .top = rect.top, .width = rect.width, .height = rect.height};
}

}  // namespace ui
