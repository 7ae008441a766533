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
  // it was: an arrival while it is up is the system's (FocusArrived drops
  // it), and so is the one as it closes, when the system puts the focus back
  // on whichever window it chooses. That one is owed like the report of a
  // Show, and the same bound ends the wait for it.
  const native::ErrorBoxAnswer answer =
      backend_->ShowErrorBox(caption, text, ErrorBoxCopyText(caption, text));
  reporting_ = false;
  if (focusedForm_ != nullptr) {
    std::vector<TForm*> others;
    for (const auto& form : forms_) {
      if (form.get() != focusedForm_) others.push_back(form.get());
    }
    Await(*focusedForm_, others);
  }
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
  std::vector<TForm*> owed = unreported_;
  if (std::find(owed.begin(), owed.end(), &form) == owed.end()) owed.push_back(&form);
  Await(form, owed);
  form.window_->Show();
  Activate(form);
}

// Until `awaited` has the focus, an arrival in one of `owed` is the
// platform's late report and changes nothing (once for each); any other
// arrival is the user's and ends the wait, as does the bound.
void TApplication::Await(TForm& awaited, const std::vector<TForm*>& owed) {
  awaitedForm_ = &awaited;
  unreported_ = owed;
  try {
    if (awaitBound_ == nullptr) awaitBound_ = backend_->CreateTimer([this] { StopAwaiting(); });
    awaitBound_->Start(kAwaitActivationMs);
  } catch (const std::exception&) {
    // Without a clock to end it there is no wait: a stale report may then
    // start a batch, but the user's arrival is never swallowed.
    StopAwaiting();
  }
}

void TApplication::Hide(TForm& form) {
  std::erase(unreported_, &form);
  if (awaitedForm_ == &form) StopAwaiting();
  form.window_->Hide();
}

void TApplication::FocusArrived(TForm& form) {
  if (ending_ || reporting_) return;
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
