// The window peer: a top-level QWidget.
#pragma once

#include <QWidget>

#include "ui/native.h"

namespace ui::native::qt {

class QtWindow final : public QWidget, public Window {
 public:
  explicit QtWindow(WindowEvents& events);
  ~QtWindow() override;

  void SetCaption(const std::string& caption) override;
  void SetClientRect(const Rect& rect) override;
  void SetBorderIcons(bool systemMenu, bool minimize, bool maximize) override;
  void Show() override;
  void Hide() override;
  std::unique_ptr<Label> CreateLabel(const Rect& place) override;
  std::unique_ptr<Memo> CreateMemo(const Rect& place) override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  WindowEvents& events_;
};

}  // namespace ui::native::qt
