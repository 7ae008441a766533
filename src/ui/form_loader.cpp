#include "ui/form_loader.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/form.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/timer.h"

namespace ui {
namespace {

using ComponentFactory = std::unique_ptr<TComponent> (*)(const ComponentSite&);

template <class Component>
std::unique_ptr<TComponent> Make(const ComponentSite& site) {
  return std::make_unique<Component>(site);
}

ComponentFactory FactoryFor(std::string_view className) {
  if (className == "TLabel") return Make<TLabel>;
  if (className == "TMemo") return Make<TMemo>;
  if (className == "TTimer") return Make<TTimer>;
  throw std::invalid_argument("Unknown component class " + std::string(className));
}

// The returned handler keeps a reference to the form, so it must not be called after the form is
// gone. The method pointer is copied and does not depend on the table entry.
TNotifyEvent BindHandler(TForm& form, const TFormClass& formClass, const std::string& name) {
  for (const HandlerEntry& entry : formClass.handlers) {
    if (entry.name == name) {
      const HandlerMethod method = entry.method;
      return [&form, method](TComponent* sender) { (form.*method)(sender); };
    }
  }
  throw std::invalid_argument("Window class " + std::string(formClass.name) + " has no handler " +
                              name);
}

// The result refers into formClass.fields and lives only as long as that table stays unchanged.
const FieldEntry& FieldFor(const TFormClass& formClass, const std::string& name) {
  for (const FieldEntry& entry : formClass.fields) {
    if (entry.name == name) return entry;
  }
  throw std::invalid_argument("Window class " + std::string(formClass.name) + " has no field " +
                              name);
}

}  // namespace

void FormLoader::Load(TForm& form, const TFormClass& formClass) {
  const FormDefinition& definition = *formClass.definition;
  if (definition.className != formClass.name) {
    throw std::invalid_argument("Window definition " + definition.name + " is not one of " +
                                std::string(formClass.name));
  }
  auto apply = [&](TComponent& component, const std::vector<PropertySetting>& settings) {
    for (const PropertySetting& setting : settings) {
      if (const auto* handler = std::get_if<HandlerName>(&setting.value)) {
        component.SetEvent(setting.name, BindHandler(form, formClass, handler->name));
      } else {
        component.SetProperty(setting.name, setting.value);
      }
    }
  };

  form.name_ = definition.name;
  form.loading_ = true;
  apply(form, definition.properties);
  std::vector<TComponent*> loaded{&form};
  for (const ComponentDefinition& child : definition.components) {
    std::unique_ptr<TComponent> component = FactoryFor(child.className)(form.SiteAt(child.place));
    component->name_ = child.name;
    component->loading_ = true;
    FieldFor(formClass, child.name).assign(form, *component);
    loaded.push_back(component.get());
    form.components_.push_back(std::move(component));
    apply(*loaded.back(), child.properties);
  }
  for (TComponent* component : loaded) component->Loaded();
}

}  // namespace ui
