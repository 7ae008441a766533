#include "ui/application.h"

namespace ui {

// Taking the backend here constructs it first, so it is destroyed after the
// application and its windows.
TApplication Application{native::Platform()};

}  // namespace ui
