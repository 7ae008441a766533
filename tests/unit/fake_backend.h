// A backend without a windowing system: it records what the core asks of it,
// in one log, and lets a test raise the events a real one would report.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/native.h"

namespace fake {

using Log = std::vector<std::string>;

struct Label : ui::native::Label {
  void SetText(const std::string& value) override { text = value; }
  std::string text;
};

// Its lines as one text, "\n" between them; `edits` records each operation
// ("SetText", "InsertLine <index>").
struct Memo : ui::native::Memo {
  void SetText(const std::string& value) override;
  int LineCount() const override;
  void InsertLine(int index, std::string line) override;
  std::size_t LayoutLimit() const override { return layoutLimit; }
  std::string text;
  Log edits;
  std::size_t layoutLimit = 1000;  // set by the test
};

struct Window : ui::native::Window {
  Window(ui::native::WindowEvents& windowEvents, Log& backendLog)
      : events(windowEvents), log(backendLog) {}
  ~Window() override {
    log.push_back("Destroy " + caption);
    if (onDestroy) onDestroy();
  }
  void SetCaption(const std::string& value) override { caption = value; }
  void SetClientRect(const ui::native::Rect& value) override { clientRect = value; }
  void SetBorderIcons(bool menu, bool minimize, bool maximize) override {
    systemMenu = menu;
    minimizeButton = minimize;
    maximizeButton = maximize;
  }
  void Show() override;
  void Hide() override;
  std::unique_ptr<ui::native::Label> CreateLabel(const ui::native::Rect& place) override;
  std::unique_ptr<ui::native::Memo> CreateMemo(const ui::native::Rect& place) override;

  ui::native::WindowEvents& events;
  Log& log;
  std::string caption;
  ui::native::Rect clientRect;
  bool systemMenu = false;
  bool minimizeButton = false;
  bool maximizeButton = false;
  bool visible = false;
  // Set by the test: whether Show reports the activation at once, as Windows
  // does, or leaves it to the test, as for an X window manager's later one.
  bool activatedByShow = true;
  // Set by the test: what the system does when the window goes away, such as
  // activating another window.
  std::function<void()> onDestroy;
  std::vector<Label*> labels;
  std::vector<Memo*> memos;
};

struct Timer : ui::native::Timer {
  Timer(std::function<void()> callback, Log& backendLog, const int& clockMs,
        const std::string& refusal)
      : tick(std::move(callback)), log(backendLog), nowMs(clockMs), refused(refusal) {}
  ~Timer() override { log.push_back("Destroy timer"); }
  void Start(int interval) override;
  void Stop() override { intervalMs = 0; }

  std::function<void()> tick;
  Log& log;
  const int& nowMs;
  const std::string& refused;
  int intervalMs = 0;  // 0: stopped
  int dueMs = 0;       // the next tick, on the backend's clock
};

struct ErrorBox {
  std::string caption;
  std::string text;
  std::string copyText;
};

class Backend : public ui::native::Backend {
 public:
  bool Initialize(const std::string& title, std::string& error) override;
  std::unique_ptr<ui::native::Window> CreateWindow(ui::native::WindowEvents& events) override;
  std::unique_ptr<ui::native::Timer> CreateTimer(std::function<void()> tick) override;
  void RunLoop() override;
  void Quit() override { log.push_back("Quit"); }
  ui::native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                          const std::string& copyText) override;
  std::string ProgramFilePath() override { return programFilePath; }
  void End() override { log.push_back("End"); }

  // The loop over time, for what comes first. `event` arrives at `atMs` on
  // the loop's clock; Elapse runs the loop for `ms`, handing out events and
  // ticks in the order they fall due, an event before a tick due with it.
  void Post(int atMs, std::function<void()> event) { posted_.emplace(atMs, std::move(event)); }
  void Elapse(int ms);
  int nowMs = 0;

  // Set by the test.
  std::string initializeError;  // non-empty: no display
  std::string title;            // as Initialize was given it
  // Non-empty: the system refuses windows, or timers, with this message.
  std::string refuseWindow;
  std::string refuseTimer;
  std::string programFilePath = "/opt/tools/kvr507";
  // Runs inside RunLoop, as the messages of the loop would.
  std::function<void()> loop;
  // Answers each box; it runs inside the box, as the box's own loop would.
  std::function<ui::native::ErrorBoxAnswer(const ErrorBox&)> answerBox = [](const ErrorBox&) {
    return ui::native::ErrorBoxAnswer::Ok;
  };

  // Recorded.
  // "CreateLabel", "CreateMemo", "Show <caption>", "Hide <caption>", "Start <ms>", "RunLoop",
  // "Quit", "ErrorBox", "Destroy <caption>", "Destroy timer", "End", as they happen.
  Log log;
  std::vector<Window*> windows;
  std::vector<Timer*> timers;
  std::vector<ErrorBox> boxes;

 private:
  std::multimap<int, std::function<void()>> posted_;
};

}  // namespace fake
