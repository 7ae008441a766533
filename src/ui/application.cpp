#include "ui/application.h"

#include <cstdio>
#include <cstdlib>

#include "ui/display_text.h"
#include "ui/error_report.h"

namespace ui {
namespace {

// Ends the process where it stands: nothing after the failure runs.
[[noreturn]] void EndProgramAtOnce(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace

TApplication::TApplication(native::Backend& backend) : backend_(&backend) {}

// Windows go in reverse order of creation, before the backend they live on.
// One going away can make the system activate another, whose handlers may
// use the windows already gone: from here on no activation is reported.
TApplication::~TApplication() {
  ending_ = true;
  while (!forms_.empty()) forms_.pop_back();
}

native::Backend& TApplication::Backend() { return *backend_; }

void TApplication::Initialize() {
  title_ = ApplicationTitle(backend_->ProgramFilePath());
  std::string error;
  if (!backend_->Initialize(error)) {
    std::fprintf(stderr, "%s: cannot open a display: %s\n", title_.c_str(), error.c_str());
    EndProgramAtOnce(EXIT_FAILURE);
  }
  initialized_ = true;
}

void TApplication::CreateForm(const TFormClass& formClass,
                              const std::function<void(TForm*)>& store) {
  forms_.push_back(formClass.create());
  TForm* form = forms_.back().get();
  store(form);
  try {
    form->Construct(*this, formClass);
  } catch (...) {
    store(nullptr);
    forms_.pop_back();
    throw;
  }
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::CallCreationHandler(TForm& form) {
  if (CaptureExceptions) {
    CallHandler(form.OnCreate, &form);
  } else if (form.OnCreate) {
    form.OnCreate(&form);
  }
}

void TApplication::Run() {
  // The first activation comes here, before the loop can deliver a tick.
  if (mainForm_ != nullptr) mainForm_->Show();
  if (!terminated_) backend_->RunLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  backend_->Quit();
}

void TApplication::CallHandler(const TNotifyEvent& handler, TComponent* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::HandleException(const std::exception_ptr& error) {
  const std::string message = ExceptionMessage(error);
  if (!initialized_) {
    std::fprintf(stderr, "Exception before the application was initialised: %s\n", message.c_str());
    EndProgramAtOnce(EXIT_FAILURE);
  }
  // A failure while the box is open: no second box.
  if (reporting_) EndProgramAtOnce(EXIT_SUCCESS);
  reporting_ = true;
  const std::string caption = DisplayText(title_);
  const std::string text = DisplayText(ErrorBoxText(message));
  const native::ErrorBoxAnswer answer =
      backend_->ShowErrorBox(caption, text, ErrorBoxCopyText(caption, text));
  reporting_ = false;
  if (answer != native::ErrorBoxAnswer::Ok) EndProgramAtOnce(EXIT_SUCCESS);
}

// The program's focused window changes only when the focus arrives in
// another of its windows; focus coming back from another program or from a
// message box finds it unchanged and activates nothing.
void TApplication::FocusArrived(TForm& form) {
  if (ending_ || focusedForm_ == &form) return;
  focusedForm_ = &form;
  CallHandler(form.OnActivate, &form);
}

void TApplication::CloseRequested(TForm& form) {
  if (&form == mainForm_) {
    Terminate();
  } else {
    form.Hide();
  }
}

}  // namespace ui
