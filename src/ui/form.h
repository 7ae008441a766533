// A top-level window, built from its class's window definition.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/form_class.h"
#include "ui/native.h"

namespace ui {

class TApplication;

class TForm : public TComponent, private native::WindowEvents {
 public:
  TForm() = default;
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
  friend class TLabel;
  friend class TMemo;

  native::Window& NativeWindow() const { return *window_; }

  // The library's construction of a zeroed instance, up to and including
  // the creation handler.
  void Construct(TApplication& application, const TFormClass& formClass);

  void FocusArrived() override;
  void CloseRequested() override;

  TApplication* application_ = nullptr;
  std::unique_ptr<native::Window> window_;
  std::vector<std::unique_ptr<TComponent>> components_;
  std::string caption_;
  TBorderIcons borderIcons_;
};

// With this on, a window class must embed a window definition: creating one
// that has none fails instead of giving an empty window.
inline bool RequireDerivedFormResource = false;

}  // namespace ui
