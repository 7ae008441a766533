// What the loader makes a component with: the window it belongs to, its
// place there, and the native parts it makes its own peers from. A kind of
// component needs nothing more of its window or of the application.
#pragma once

#include "ui/rect.h"

namespace ui {

namespace native {
class Backend;
class Window;
}  // namespace native

class TForm;

struct ComponentSite {
  TForm& owner;
  TRect place;  // ignored by components that are not visible
  native::Window& window;
  native::Backend& backend;
};

}  // namespace ui
