// A multi-line text box and the list of its lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"

namespace ui {

namespace native {
class Memo;
}  // namespace native

class TForm;

// The lines of a text box, line 0 at the top. Every operation acts on what
// the box holds at that moment, text typed by the user included.
class TMemoLines {
 public:
  // Removes every line: the box then holds no line at all.
  void Clear();
  // Puts `line` in front of line `index`, or after the last line when `index`
  // is the number of lines; any other index throws std::out_of_range.
  void Insert(int index, const std::string& line);
  void Assign(const std::vector<std::string>& lines);
  ~TMemoLines();

 private:
  friend class TMemo;
  explicit TMemoLines(std::unique_ptr<native::Memo> memo);
  std::unique_ptr<native::Memo> memo_;
};

class TMemo : public TComponent {
 public:
  TMemo(TForm& owner, const TRect& place);

  TMemoLines Lines;

 protected:
  void SetProperty(std::string_view name, const PropertyValue& value) override;
};

}  // namespace ui
