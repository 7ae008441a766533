/*
 * Creates the global application object on the heap, over the platform's backend.
 */
#include "ui/application.h"
#include "ui/native.h"

namespace ui {

TApplication& Application = *new TApplication(native::Platform());

}  // namespace ui
