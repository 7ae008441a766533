#include "ui/application.h"

#include <cstdio>
#include <cstdlib>

#include "ui/display_text.h"
#include "ui/error_report.h"
#include "ui/native.h"

namespace ui {
namespace {

// Ends the process where it stands: nothing after the failure runs.
[[noreturn]] void EndProgramAtOnce(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace

TApplication::TApplication(native::Backend& backend, ApplicationOptions options)
    : backend_(&backend), options_(options), activationWait_(backend) {}

TApplication::~TApplication() { End(); }

void TApplication::Initialize() {
  title_ = ApplicationTitle(backend_->ProgramFilePath());
  std::string error;
  if (!backend_->Initialize(title_, error)) {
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
    if (!options_.CaptureExceptions || !initialized_) throw;
    // A window that cannot be made (no definition, or a native part the
    // system refuses): what needs it cannot go on, whatever the answer.
    HandleException(std::current_exception());
    EndProgramAtOnce(EXIT_FAILURE);
  }
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::CallCreationHandler(TForm& form) {
  if (options_.CaptureExceptions) {
    CallHandler(form.OnCreate, &form);
  } else if (form.OnCreate) {
    form.OnCreate(&form);
  }
}

void TApplication::Run() {
  // The first activation comes here, before the loop can deliver a tick.
  if (mainForm_ != nullptr) mainForm_->Show();
  if (!terminated_) backend_->RunLoop();
  End();
}

// Windows go in reverse order of creation, each with its controls and
// timers, then what the backend made for them. One window going away can
// make the system activate another, whose handlers may use the windows
// already gone: from here on no activation is reported.
void TApplication::End() {
  if (ending_) return;
  ending_ = true;
  mainForm_ = focusedForm_ = nullptr;
  while (!forms_.empty()) forms_.pop_back();
  activationWait_.End();
  if (initialized_) backend_->End();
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
  // A failure while the box is open (the ticks go on in its loop): no second
  // box, and an end that is not mistaken for success; the line on stderr is
  // what is left for anyone to read.
  if (reporting_) {
    std::fprintf(stderr, "%s: ended by a failure while an error box was open: %s\n", title_.c_str(),
                 message.c_str());
    EndProgramAtOnce(EXIT_FAILURE);
  }
  reporting_ = true;
  const std::string caption = DisplayText(title_);
  const std::string text = DisplayText(ErrorBoxText(message));
  // The box is modal to the whole program and leaves its focused window as
  // it was: an arrival while it is up is the system's (FocusArrived drops
  // it), and so is the one as it closes, when the system puts the focus back
  // on whichever window it chooses: that one is awaited like the report of
  // a Show.
  const native::ErrorBoxAnswer answer =
      backend_->ShowErrorBox(caption, text, ErrorBoxCopyText(caption, text));
  reporting_ = false;
  if (focusedForm_ != nullptr) {
    std::vector<TForm*> others;
    for (const auto& form : forms_) {
      if (form.get() != focusedForm_) others.push_back(form.get());
    }
    activationWait_.BoxClosed(*focusedForm_, others);
  }
  if (answer != native::ErrorBoxAnswer::Ok) EndProgramAtOnce(EXIT_SUCCESS);
}

// Showing a window activates it at once, before the loop can deliver a
// tick; the platform's own report of it may come later (ActivationWait).
void TApplication::Show(TForm& form) {
  activationWait_.Shown(form);
  form.NativeWindow().Show();
  Activate(form);
}

void TApplication::Hide(TForm& form) {
  activationWait_.Hidden(form);
  form.NativeWindow().Hide();
}

void TApplication::FocusArrived(TForm& form) {
  if (ending_ || reporting_ || activationWait_.Swallows(form)) return;
  Activate(form);
}

// The program's focused window changes only when the focus arrives in
// another of its windows; focus coming back from another program or from a
// message box finds it unchanged and activates nothing.
void TApplication::Activate(TForm& form) {
  if (focusedForm_ == &form) return;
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
