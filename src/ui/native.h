// What a toolkit backend supplies to the portable component library: native
// peers for windows, labels, multi-line edits and timers, the message loop,
// and a modal error box. Texts crossing this seam are valid UTF-8 with "\n"
// between lines; every rule about what they contain lives in the core.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "ui/rect.h"

namespace ui::native {

// The places of the window definitions, as they are.
using Rect = TRect;

// What a native window reports to the core. Which report counts for what
// is the core's decision.
class WindowEvents {
 public:
  // The window became the active one, or the keyboard focus arrived in it,
  // from anywhere (another program, a message box, another of our windows),
  // also right after Show, during the call or later from the loop. A backend
  // holds back only the spurious activations its platform adds (wine's late
  // bursts of them), none of the others.
  virtual void FocusArrived() = 0;
  // A close request from the user or the window manager. The window stays
  // as it is.
  virtual void CloseRequested() = 0;

 protected:
  ~WindowEvents() = default;
};

class Label {
 public:
  virtual ~Label() = default;
  // One line, left-aligned at its place; the label sizes itself to it.
  virtual void SetText(const std::string& text) = 0;
};

// A multi-line edit: word wrap, no scroll bars, editable, Enter a new line,
// Tab never text (it moves the focus, if there is a control to move it to).
// Its lines are what "\n" separates in its text; an empty box holds no line.
// Each operation acts on what the box holds, typed text included.
class Memo {
 public:
  virtual ~Memo() = default;
  // Replaces everything the box holds; "\n" between lines.
  virtual void SetText(const std::string& text) = 0;
  // May cost a pass over the whole text (the Win32 box copies it).
  virtual int LineCount() const = 0;
  // Puts `line` in front of line `index`, or after the last line when
  // `index` is LineCount(); 0 <= index <= LineCount(), so 0 always is. At
  // index 0 it costs what the line costs, whatever the box holds; at a later
  // index it may cost a pass over the whole text as well (the Win32 box
  // copies it). The text already there, the user's caret and selection stay
  // as they are, moved along with their text, and the view keeps its place.
  // The box takes the line's text: it may let it go before the layout that
  // needs the memory.
  virtual void InsertLine(int index, std::string line) = 0;
  // The longest text of a line, in bytes, that this box lays out within a
  // clock tick, besides the few bytes the program frames it with; the core
  // hands it no longer line than that (ui::ShownLineLimit).
  virtual std::size_t LayoutLimit() const = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetClientRect(const Rect& rect) = 0;
  // Without a window menu there is no close button either.
  virtual void SetBorderIcons(bool systemMenu, bool minimize, bool maximize) = 0;
  // Makes the window visible, brings it to the front and activates it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // `place` gives left and top; the label's size follows its text.
  virtual std::unique_ptr<Label> CreateLabel(const Rect& place) = 0;
  virtual std::unique_ptr<Memo> CreateMemo(const Rect& place) = 0;
};

class Timer {
 public:
  virtual ~Timer() = default;
  // Ticks every `intervalMs` through the callback given at creation, from
  // the message loop or a modal box's loop, also a box that its own tick
  // opened; due ticks are merged.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
};

enum class ErrorBoxAnswer { Ok, Other };

// Peers that the operating system cannot make throw std::runtime_error with
// its message.
class Backend {
 public:
  virtual ~Backend() = default;
  // Connects to the windowing system; `title` names the program in what the
  // backend itself says. Returns false and sets `error` when it cannot (no
  // display).
  virtual bool Initialize(const std::string& title, std::string& error) = 0;
  virtual std::unique_ptr<Window> CreateWindow(WindowEvents& events) = 0;
  virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> tick) = 0;
  // Runs the message loop until Quit; then returns.
  virtual void RunLoop() = 0;
  // Lets the loop handle the messages already waiting, then stop.
  virtual void Quit() = 0;
  // A box with the error icon, OK (the default) and Cancel. Escape and
  // closing the box count as Cancel. `text` may hold CR characters, each a
  // line break. Ctrl+C in the box puts `copyText` on the clipboard.
  // It is modal to the whole program: while it is up no window of the
  // program can be activated or take input, whichever was active when it
  // opened. Activations the platform makes on the way are reported as usual
  // (FocusArrived); the core knows that the box leaves its focused window as
  // it was.
  virtual ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                      const std::string& copyText) = 0;
  // The full path of the running program file.
  virtual std::string ProgramFilePath() = 0;
  // Once every window and timer is gone: ends what the backend made for
  // them. Nothing of the backend is used afterwards.
  virtual void End() = 0;
};

// A backend of the kind compiled into this build, the one choice a build
// makes at link time. The library's start-up makes the program's with it;
// a test makes the backend it needs itself.
std::unique_ptr<Backend> MakeBackend();

}  // namespace ui::native
