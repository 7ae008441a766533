/*
 * Keeps the caption as given and passes its DisplayText form to the native label. A "Caption"
 * setting takes the same path through SetCaption; other names go to TComponent.
 */
#include "ui/label.h"

#include "ui/display_text.h"
#include "ui/form.h"
#include "ui/native.h"

namespace ui {

TLabel::TLabel(TForm& owner, const TRect& place)
    : native_(owner.NativeWindow().CreateLabel(place)) {}

TLabel::~TLabel() = default;

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  native_->SetText(DisplayText(caption_));
}

void TLabel::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Caption") {
    SetCaption(PropertyAs<std::string>(name, value));
  } else {
    TComponent::SetProperty(name, value);
  }
}

}  // namespace ui
