// A multi-line text box and the list of its lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"

namespace ui {

namespace native {
class Memo;
}  // namespace native

class TForm;

// What the program puts into its text boxes, which it defines: lines of up
// to `longestText` bytes of text, with `frame` bytes around that text.
struct ProgramLines {
  std::size_t longestText;
  std::size_t frame;
};
extern const ProgramLines kProgramLines;

// The longest line a box shows, from the longest text of a line its backend
// lays out within a clock tick (native::Memo::LineLimit): that much of the
// program's text, with its frame. A longer line is cut to it (CutToLimit).
std::size_t ShownLineLimit(std::size_t boxLimit);

// The lines of a text box, line 0 at the top. Every operation acts on what
// the box holds at that moment, text typed by the user included.
class TMemoLines {
 public:
  // Removes every line: the box then holds no line at all.
  void Clear();
  // Puts `line` in front of line `index`, or after the last line when `index`
  // is the number of lines; any other index throws std::out_of_range. The
  // box takes the line's text and lets it go once it has what it shows.
  void Insert(int index, std::string line);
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
