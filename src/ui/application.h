// The application object: the windows it owns, its main window, the
// program's focused window, the message loop and the error report.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "ui/activation_wait.h"
#include "ui/form.h"

namespace ui {

namespace native {
class Backend;
}  // namespace native

// Fixed for an application's life; the defaults are the program's.
struct ApplicationOptions {
  // On: an exception escaping a creation handler goes to HandleException
  // and the construction goes on. Off: it leaves CreateForm.
  bool CaptureExceptions = true;
  // On: a window class must embed a window definition; creating one that
  // has none fails instead of giving an empty window.
  bool RequireDerivedFormResource = true;
};

class TApplication {
 public:
  explicit TApplication(native::Backend& backend, ApplicationOptions options = {});
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Connects to the windowing system; without a display the program ends
  // with a message on stderr.
  void Initialize();

  // Makes a window of the class of `reference`, stores it there before its
  // construction, then constructs it. The first window becomes the main one.
  template <class Form>
  void CreateForm(Form*& reference) {
    CreateForm(Form::ClassInfo(),
               [&reference](TForm* form) { reference = static_cast<Form*>(form); });
  }

  // Shows the main window, which takes the focus, then runs the message loop
  // until Terminate; then ends the program's windows, their timers and the
  // backend, before it returns. The application is not used afterwards.
  void Run();
  void Terminate();

  // The error box; OK returns, any other answer ends the program at once.
  void HandleException(const std::exception_ptr& error);

  // Every call into a handler comes here, so that no exception reaches the
  // backend.
  void CallHandler(const TNotifyEvent& handler, TComponent* sender);

  TForm* MainForm() const { return mainForm_; }
  // The program's focused window: the one of its windows that last got the
  // keyboard focus; none until the first does.
  TForm* FocusedForm() const { return focusedForm_; }
  // The program file's name without folder and last extension.
  const std::string& Title() const { return title_; }

 private:
  friend class TForm;

  native::Backend& Backend() { return *backend_; }
  void CreateForm(const TFormClass& formClass, const std::function<void(TForm*)>& store);
  void CallCreationHandler(TForm& form);
  void Show(TForm& form);
  void Hide(TForm& form);
  void FocusArrived(TForm& form);
  void Activate(TForm& form);
  void CloseRequested(TForm& form);
  void End();

  native::Backend* backend_ = nullptr;
  const ApplicationOptions options_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  TForm* focusedForm_ = nullptr;
  // For the platform's report of the activation the last Show made, or of
  // the focus coming back as an error box closed.
  ActivationWait activationWait_;
  std::string title_;
  bool initialized_ = false;
  bool terminated_ = false;
  bool reporting_ = false;
  bool ending_ = false;  // the windows are being destroyed
};

// Made by the library's start-up, before the program's own code runs, and
// never destroyed: Run ends what it holds, so nothing is left to the
// destruction of static objects.
extern TApplication& Application;

}  // namespace ui
