// How a window class describes itself to the library: its name, how to make
// a zeroed instance, its handlers and fields by name (so a definition can
// bind and fill them) and its embedded definition, if any.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/definition.h"

namespace ui {

class TComponent;
class TForm;

using HandlerMethod = void (TForm::*)(TComponent* Sender);

struct HandlerEntry {
  std::string_view name;
  HandlerMethod method;
};

struct FieldEntry {
  std::string_view name;
  std::function<void(TForm& form, TComponent& component)> assign;
};

struct TFormClass {
  std::string_view name;
  // Every field zero or empty; the constructor does nothing more.
  std::function<std::unique_ptr<TForm>()> create;
  std::vector<HandlerEntry> handlers;
  std::vector<FieldEntry> fields;
  const FormDefinition* definition;  // null: the class has none
};

template <class Form>
std::unique_ptr<TForm> MakeZeroed() {
  return std::make_unique<Form>();
}

template <class Form>
HandlerEntry Handler(std::string_view name, void (Form::*method)(TComponent* Sender)) {
  return {name, static_cast<HandlerMethod>(method)};
}

template <class Form, class Component>
FieldEntry Field(std::string_view name, Component* Form::*field) {
  return {name, [name, field](TForm& form, TComponent& component) {
            auto* typed = dynamic_cast<Component*>(&component);
            if (typed == nullptr) {
              throw std::invalid_argument("Field " + std::string(name) + " has another class");
            }
            static_cast<Form&>(form).*field = typed;
          }};
}

}  // namespace ui
