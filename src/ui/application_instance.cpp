#include "ui/application.h"

namespace ui {

TApplication& Application = *new TApplication(native::Platform());

}  // namespace ui
