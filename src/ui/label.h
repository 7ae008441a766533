// A one-line text on a window.
#pragma once

#include <memory>
#include <string>

#include "ui/component.h"
#include "ui/component_site.h"

namespace ui {

namespace native {
class Label;
}  // namespace native

class TLabel : public TComponent {
 public:
  explicit TLabel(const ComponentSite& site);
  // Defined in label.cpp, where native::Label is a complete type, as unique_ptr needs to delete
  // it.
  ~TLabel() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 protected:
  void SetProperty(std::string_view name, const PropertyValue& value) override;

 private:
  std::unique_ptr<native::Label> native_;
  // The caption as given, before DisplayText; the peer gets the converted text.
  std::string caption_;
};

}  // namespace ui
