#include "ui/application.h"

#include <algorithm>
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
    if (!CaptureExceptions || !initialized_) throw;
    // A window that cannot be made (no definition, or a native part the
    // system refuses): what needs it cannot go on, whatever the answer.
    HandleException(std::current_exception());
    EndProgramAtOnce(EXIT_FAILURE);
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
  End();
}

// Windows go in reverse order of creation, each with its controls and
// timers, then what the backend made for them. One window going away can
// make the system activate another, whose handlers may use the windows
// already gone: from here on no activation is reported.
void TApplication::End() {
  if (ending_) return;
  ending_ = true;
  mainForm_ = focusedForm_ = awaitedForm_ = nullptr;
  unreported_.clear();
  while (!forms_.empty()) forms_.pop_back();
  awaitBound_.reset();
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
  // it was. An arrival in another window while the box is up, or as it
  // closes and the system puts the focus back (on whichever window it
  // chooses), is the system's, not the user's: until the focused window has
  // the focus again, such arrivals are stale, as after a Show.
  awaitedForm_ = focusedForm_;
  const native::ErrorBoxAnswer answer =
      backend_->ShowErrorBox(caption, text, ErrorBoxCopyText(caption, text));
  awaitedForm_ = focusedForm_;
  reporting_ = false;
  if (answer != native::ErrorBoxAnswer::Ok) EndProgramAtOnce(EXIT_SUCCESS);
}

// Showing a window activates it at once, so that the first activation comes
// before the loop can deliver a tick. The platform reports that activation
// as well, during Show or later from the loop, and may first report those
// of the windows shown before it (an X window manager activates newly mapped
// windows one after the other): such a late report of an earlier window is
// stale and changes nothing. Not every window manager activates a new
// window, so the report may never come: the wait ends at the awaited report,
// at an arrival the platform does not owe (the user's), or after
// kAwaitActivationMs, whichever comes first.
void TApplication::Show(TForm& form) {
  if (std::find(unreported_.begin(), unreported_.end(), &form) == unreported_.end()) {
    unreported_.push_back(&form);
  }
  awaitedForm_ = &form;
  try {
    if (awaitBound_ == nullptr) awaitBound_ = backend_->CreateTimer([this] { StopAwaiting(); });
    awaitBound_->Start(kAwaitActivationMs);
  } catch (const std::exception&) {
    // Without a clock to end it there is no wait: a stale report may then
    // start a batch, but the user's arrival is never swallowed.
    StopAwaiting();
  }
  form.window_->Show();
  Activate(form);
}

void TApplication::Hide(TForm& form) {
  std::erase(unreported_, &form);
  if (awaitedForm_ == &form) StopAwaiting();
  form.window_->Hide();
}

void TApplication::FocusArrived(TForm& form) {
  if (ending_) return;
  if (awaitedForm_ != nullptr) {
    const auto owed = std::find(unreported_.begin(), unreported_.end(), &form);
    if (&form != awaitedForm_ && owed != unreported_.end()) {
      unreported_.erase(owed);
      return;
    }
    StopAwaiting();
  }
  Activate(form);
}

void TApplication::StopAwaiting() {
  awaitedForm_ = nullptr;
  unreported_.clear();
  if (awaitBound_ != nullptr) awaitBound_->Stop();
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
