// Window definitions as data: the settings of a window, its components in
// creation order and the handlers they bind, by name. A window class embeds
// one and the library reads it when the window is created.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ui/rect.h"

namespace ui {

// The buttons of a window's title bar; the empty set shows none of them.
struct TBorderIcons {
  bool biSystemMenu = false;
  bool biMinimize = false;
  bool biMaximize = false;
};

// An event bound to the handler of this name in the window class.
struct HandlerName {
  std::string name;
};

using PropertyValue = std::variant<int, bool, std::string, std::vector<std::string>, TRect,
                                   TBorderIcons, HandlerName>;

struct PropertySetting {
  std::string name;
  PropertyValue value;
};

struct ComponentDefinition {
  std::string className;
  std::string name;
  TRect place;  // ignored by components that are not visible
  std::vector<PropertySetting> properties;
};

struct FormDefinition {
  std::string className;
  std::string name;
  std::vector<PropertySetting> properties;
  std::vector<ComponentDefinition> components;
};

}  // namespace ui
