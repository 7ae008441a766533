/*
 * Keeps the caption as given and hands the native peer what DisplayText makes of it. A Caption
 * setting takes the same path; other names go to TComponent.
 */
#include "ui/label.h"

#include "ui/display_text.h"
#include "ui/native.h"

namespace ui {

TLabel::TLabel(const ComponentSite& site) : native_(site.window.CreateLabel(site.place)) {}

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
