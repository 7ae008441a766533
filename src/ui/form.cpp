#include "ui/form.h"

#include <stdexcept>

#include "ui/application.h"
#include "ui/display_text.h"
#include "ui/form_loader.h"
#include "ui/native.h"

namespace ui {

// Forwards native events to the application together with the form they concern. It holds the form
// by reference, and the form owns it.
class TForm::Peer final : public native::WindowEvents {
 public:
  explicit Peer(TForm& form)
      : form_(form), window_(form.Application().Backend().CreateWindow(*this)) {}
  native::Window& Window() const { return *window_; }

 private:
  void FocusArrived() override { form_.Application().FocusArrived(form_); }
  void CloseRequested() override { form_.Application().CloseRequested(form_); }

  TForm& form_;
  std::unique_ptr<native::Window> window_;
};

TForm::TForm() = default;

TForm::~TForm() {
  // Controls go before the window that holds their native peers.
  components_.clear();
}

void TForm::SetCaption(const std::string& caption) {
  // The caption is kept as given, so Caption() returns the original bytes; only the native window
  // gets the displayable form.
  caption_ = caption;
  NativeWindow().SetCaption(DisplayText(caption_));
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
  borderIcons_ = icons;
  NativeWindow().SetBorderIcons(icons.biSystemMenu, icons.biMinimize, icons.biMaximize);
}

void TForm::Show() { application_->Show(*this); }

void TForm::Hide() { application_->Hide(*this); }

void TForm::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Caption") {
    SetCaption(PropertyAs<std::string>(name, value));
  } else if (name == "ClientRect") {
    NativeWindow().SetClientRect(PropertyAs<TRect>(name, value));
  } else if (name == "BorderIcons") {
    SetBorderIcons(PropertyAs<TBorderIcons>(name, value));
  } else {
    // The base throws, so a misspelt setting stops the construction.
    TComponent::SetProperty(name, value);
  }
}

void TForm::SetEvent(std::string_view name, TNotifyEvent handler) {
  if (name == "OnCreate") {
    OnCreate = std::move(handler);
  } else if (name == "OnActivate") {
    OnActivate = std::move(handler);
  } else {
    TComponent::SetEvent(name, std::move(handler));
  }
}

void TForm::Construct(TApplication& application, const TFormClass& formClass) {
  if (formClass.definition == nullptr && application.options_.RequireDerivedFormResource) {
    throw std::runtime_error("Window class " + std::string(formClass.name) +
                             " has no window definition");
  }
  application_ = &application;
  // The library's defaults: hidden, placed as designed, sizeable, with the
  // window menu and its minimise and maximise buttons.
  peer_ = std::make_unique<Peer>(*this);
  SetBorderIcons({.biSystemMenu = true, .biMinimize = true, .biMaximize = true});
  if (formClass.definition != nullptr) FormLoader::Load(*this, formClass);
  application.CallCreationHandler(*this);
}

// Valid only once Construct has made the peer.
native::Window& TForm::NativeWindow() const { return peer_->Window(); }

ComponentSite TForm::SiteAt(const TRect& place) {
  return {*this, place, NativeWindow(), application_->Backend()};
}

}  // namespace ui
