// The window peer: a top-level QWidget.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/native.h"

namespace ui::qt {

class Window final : public native::Window {
 public:
  explicit Window(native::WindowEvents& events);
  ~Window() override;

  void SetCaption(const std::string& caption) override;
  void SetClientRect(const native::Rect& rect) override;
  void SetBorderIcons(bool systemMenu, bool minimize, bool maximize) override;
  void Show() override;
  void Hide() override;
  std::unique_ptr<native::Label> CreateLabel(const native::Rect& place) override;
  std::unique_ptr<native::Memo> CreateMemo(const native::Rect& place) override;

 private:
  QWidget& Parent() const;

  // Every method does nothing once the widget is gone.
  QPointer<QWidget> widget_;
};

}  // namespace ui::qt
