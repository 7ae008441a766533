// Reads a window definition into a window being constructed.
#pragma once

#include "ui/form_class.h"

namespace ui {

class TForm;

class FormLoader {
 public:
  // Creates the components in definition order, applies the settings, binds
  // the handlers and fills the fields by name; when the definition has been
  // read whole, every loaded component finishes its loading.
  static void Load(TForm& form, const TFormClass& formClass);
};

}  // namespace ui
