// A top-level window, built from its class's window definition.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/component_site.h"
#include "ui/form_class.h"

namespace ui {

namespace native {
class Window;
}  // namespace native

class TApplication;

class TForm : public TComponent {
 public:
  TForm();
  ~TForm() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const TBorderIcons& BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(const TBorderIcons& icons);

  // Makes the window visible, brings it to the front and activates it.
  void Show();
  void Hide();

  TApplication& Application() const { return *application_; }

 protected:
  void SetProperty(std::string_view name, const PropertyValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;

 private:
  friend class TApplication;
  friend class FormLoader;

  // The native window, with what it reports on to the application.
  class Peer;

  native::Window& NativeWindow() const;
  // What a component at `place` on this window is made with.
  ComponentSite SiteAt(const TRect& place);

  // The library's construction of a zeroed instance, up to and including
  // the creation handler.
  void Construct(TApplication& application, const TFormClass& formClass);

  TApplication* application_ = nullptr;
  std::unique_ptr<Peer> peer_;
  std::vector<std::unique_ptr<TComponent>> components_;
  std::string caption_;
  TBorderIcons borderIcons_;
};

}  // namespace ui
