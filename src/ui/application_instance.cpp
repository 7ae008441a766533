#include "ui/application.h"
#include "ui/native.h"

namespace ui {

// Neither the application nor its backend is ever destroyed: Run ends what
// they hold.
TApplication& Application = *new TApplication(*native::MakeBackend().release());

}  // namespace ui
