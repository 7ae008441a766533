// The window peer: a top-level QWidget.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/native.h"

namespace ui::native::qt {

class QtWindow final : public Window {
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

 private:
  QWidget& Parent() const;

  // Every method does nothing once the widget is gone.
  QPointer<QWidget> widget_;
};

}  // namespace ui::native::qt
