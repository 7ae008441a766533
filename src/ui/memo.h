// A multi-line text box and the list of its lines.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/component_site.h"

namespace ui {

namespace native {
class Memo;
}  // namespace native

// The longest line a box shows: as much text as its backend lays out within a
// clock tick (`layoutLimit`, native::Memo::LayoutLimit), but no more than the
// longest text the program puts in, with the `frame` bytes the program puts
// around that text. A longer line is cut to it (CutToLimit).
std::size_t ShownLineLimit(std::size_t layoutLimit, std::size_t longestText, std::size_t frame);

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
  std::string Shown(const std::string& line) const;

  std::unique_ptr<native::Memo> memo_;
  // What the program puts in, as its definition states it (LongestText,
  // FrameLength); unstated, the box's own limit holds.
  std::size_t longestText_ = std::numeric_limits<std::size_t>::max();
  std::size_t frameLength_ = 0;
};

class TMemo : public TComponent {
 public:
  explicit TMemo(const ComponentSite& site);

  TMemoLines Lines;

  // The lines the program puts in: up to `longestText` bytes of text, with
  // `frameLength` bytes around it. A box that lays out less shows less.
  void SetLineShape(std::size_t longestText, std::size_t frameLength);

 protected:
  void SetProperty(std::string_view name, const PropertyValue& value) override;
};

}  // namespace ui
