// A place in pixels. For a window: the screen position and size of its
// client area. For a control: its place inside the client area of its window.
#pragma once

namespace ui {

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

}  // namespace ui
