/*
 * Answers the core's backend calls from plain memory, so a test can steer and inspect them.
 * Windows and timers write into the backend's one log, which keeps the order of events across
 * objects. The caller owns what the Create functions return, while the backend keeps raw pointers
 * for the test. Elapse follows those pointers, so a timer has to outlive the calls to it.
 */
#include "fake_backend.h"

#include <algorithm>
#include <stdexcept>

namespace fake {

void Window::Show() {
  visible = true;
  log.push_back("Show " + caption);
  // Runs inside Show, after the state and the log are set, so the handler already finds the window
  // visible.
  if (activatedByShow) events.FocusArrived();
}

void Window::Hide() {
  visible = false;
  log.push_back("Hide " + caption);
}

void Memo::SetText(const std::string& value) {
  edits.push_back("SetText");
  text = value;
}

int Memo::LineCount() const {
  return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void Memo::InsertLine(int index, std::string line) {
  edits.push_back("InsertLine " + std::to_string(index));
  if (index < 0 || index > LineCount()) throw std::logic_error("InsertLine outside the box");
  if (text.empty()) {
    text = line;
    return;
  }
  // The last line carries no trailing break, so appending puts the break before the new line.
  if (index == LineCount()) {
    text += '\n' + line;
    return;
  }
  std::size_t start = 0;
  // Steps past one break per line: in "a\nb\nc", index 2 moves start from 0 to 2 to 4, the
  // position of "c".
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  text.insert(start, line + '\n');
}

std::unique_ptr<ui::native::Label> Window::CreateLabel(const ui::native::Rect&) {
  log.push_back("CreateLabel");
  auto label = std::make_unique<Label>();
  labels.push_back(label.get());
  return label;
}

std::unique_ptr<ui::native::Memo> Window::CreateMemo(const ui::native::Rect&) {
  log.push_back("CreateMemo");
  auto memo = std::make_unique<Memo>();
  memos.push_back(memo.get());
  return memo;
}

void Timer::Start(int interval) {
  // refused refers to the backend's own string, so a test can set it even after the timer was
  // created.
  if (!refused.empty()) throw std::runtime_error(refused);
  intervalMs = interval;
  dueMs = nowMs + interval;
  log.push_back("Start " + std::to_string(interval));
}

bool Backend::Initialize(const std::string& programTitle, std::string& error) {
  title = programTitle;
  error = initializeError;
  return initializeError.empty();
}

std::unique_ptr<ui::native::Window> Backend::CreateWindow(ui::native::WindowEvents& events) {
  if (!refuseWindow.empty()) throw std::runtime_error(refuseWindow);
  auto window = std::make_unique<Window>(events, log);
  windows.push_back(window.get());
  return window;
}

std::unique_ptr<ui::native::Timer> Backend::CreateTimer(std::function<void()> tick) {
  auto timer = std::make_unique<Timer>(std::move(tick), log, nowMs, refuseTimer);
  timers.push_back(timer.get());
  return timer;
}

void Backend::RunLoop() {
  log.push_back("RunLoop");
  if (loop) loop();
}

void Backend::Elapse(int ms) {
  const int end = nowMs + ms;
  for (;;) {
    Timer* due = nullptr;
    for (Timer* timer : timers) {
      // An interval of 0 means stopped. The strict comparison lets the timer created first win a
      // tie.
      if (timer->intervalMs > 0 && timer->dueMs <= end &&
          (due == nullptr || timer->dueMs < due->dueMs)) {
        due = timer;
      }
    }
    if (!posted_.empty() && posted_.begin()->first <= end &&
        (due == nullptr || posted_.begin()->first <= due->dueMs)) {
      // Taken out of the queue before it runs, so the event may post others. The max keeps the
      // clock from going back for an event posted in the past.
      const auto event = posted_.extract(posted_.begin());
      nowMs = std::max(nowMs, event.key());
      event.mapped()();
    } else if (due != nullptr) {
      nowMs = due->dueMs;
      // Moved on before the tick, so a Start or Stop inside the tick has the last word. With a
      // 1000 ms timer started at 0, Elapse(2500) ticks at 1000 and 2000 and leaves 3000 due.
      due->dueMs += due->intervalMs;
      due->tick();
    } else {
      break;
    }
  }
  nowMs = end;
}

ui::native::ErrorBoxAnswer Backend::ShowErrorBox(const std::string& caption,
                                                 const std::string& text,
                                                 const std::string& copyText) {
  log.push_back("ErrorBox");
  boxes.push_back({caption, text, copyText});
  return answerBox(boxes.back());
}

}  // namespace fake
