#include "ui/form.h"

#include <stdexcept>

#include "ui/application.h"
#include "ui/display_text.h"
#include "ui/form_loader.h"

namespace ui {

TForm::~TForm() {
  // Controls go before the window that holds their native peers.
  components_.clear();
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  window_->SetCaption(DisplayText(caption_));
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
  borderIcons_ = icons;
  window_->SetBorderIcons(icons.biSystemMenu, icons.biMinimize, icons.biMaximize);
}

void TForm::Show() { application_->Show(*this); }

void TForm::Hide() { application_->Hide(*this); }

void TForm::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Caption") {
    SetCaption(PropertyAs<std::string>(name, value));
  } else if (name == "ClientRect") {
    window_->SetClientRect(NativeRect(PropertyAs<TRect>(name, value)));
  } else if (name == "BorderIcons") {
    SetBorderIcons(PropertyAs<TBorderIcons>(name, value));
  } else {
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
  if (formClass.definition == nullptr && RequireDerivedFormResource) {
    throw std::runtime_error("Window class " + std::string(formClass.name) +
                             " has no window definition");
  }
  application_ = &application;
  // The library's defaults: hidden, placed as designed, sizeable, with the
  // window menu and its minimise and maximise buttons.
  window_ = application.Backend().CreateWindow(*this);
  SetBorderIcons({.biSystemMenu = true, .biMinimize = true, .biMaximize = true});
  if (formClass.definition != nullptr) FormLoader::Load(*this, formClass);
  application.CallCreationHandler(*this);
}

void TForm::FocusArrived() { application_->FocusArrived(*this); }

void TForm::CloseRequested() { application_->CloseRequested(*this); }

}  // namespace ui
