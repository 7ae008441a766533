// The base of everything a window definition creates: a name, an owner, the
// settings it accepts from a definition and the end of its loading.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "ui/definition.h"

namespace ui {

class TComponent;

// A handler: the component that raised the event is its `Sender`.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

class TComponent {
 public:
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }

 protected:
  TComponent() = default;

  // Called by the loader for each setting of a definition; an unknown
  // setting is an error in the definition.
  virtual void SetProperty(std::string_view name, const PropertyValue& value);
  virtual void SetEvent(std::string_view name, TNotifyEvent handler);
  // The whole definition has been read; settings stored while loading take
  // effect now.
  virtual void Loaded() { loading_ = false; }
  bool Loading() const { return loading_; }

 private:
  friend class FormLoader;
  std::string name_;
  bool loading_ = false;
};

// Reads a setting of the expected type; a mismatch is an error in the
// definition.
template <class T>
const T& PropertyAs(std::string_view name, const PropertyValue& value) {
  if (const T* typed = std::get_if<T>(&value)) return *typed;
  throw std::invalid_argument("Setting " + std::string(name) + " has the wrong type");
}

}  // namespace ui
