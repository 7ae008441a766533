/*
 * Rejects setting and event names that no override has taken; the loader sets name_ before
 * applying settings, so the message can name the component.
 */
#include "ui/component.h"

#include <stdexcept>

namespace ui {

void TComponent::SetProperty(std::string_view name, const PropertyValue&) {
  throw std::invalid_argument("Component " + name_ + " has no setting " + std::string(name));
}

void TComponent::SetEvent(std::string_view name, TNotifyEvent) {
  throw std::invalid_argument("Component " + name_ + " has no event " + std::string(name));
}

}  // namespace ui
