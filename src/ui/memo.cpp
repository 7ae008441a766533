/*
 * Turns the program's lines into what the native box is given: each goes through DisplayText, then
 * is cut to a limit made from the box's layout limit and the stated line shape. The text itself
 * stays in the peer, so nothing here can fall behind what the user types. A changed shape counts
 * only for lines put in later.
 */
#include "ui/memo.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ui/display_text.h"
#include "ui/native.h"

namespace ui {
namespace {

// No line end follows the last line: "a" and "b" give "a\nb". An empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

std::size_t SizeSetting(std::string_view name, const PropertyValue& value) {
  const int size = PropertyAs<int>(name, value);
  // Checked before the cast, which would turn -1 into the largest size_t, in effect no limit.
  if (size < 0) throw std::invalid_argument("Setting " + std::string(name) + " is negative");
  return static_cast<std::size_t>(size);
}

}  // namespace

std::size_t ShownLineLimit(std::size_t layoutLimit, std::size_t longestText, std::size_t frame) {
  const std::size_t text = std::min(layoutLimit, longestText);
  // Compared by subtraction, since text + frame could wrap round to a small limit. A layout limit
  // of 1000, longestText unstated and a frame of 20 give 1020; a sum too large stays at the
  // maximum.
  return text > std::numeric_limits<std::size_t>::max() - frame
             ? std::numeric_limits<std::size_t>::max()
             : text + frame;
}

TMemoLines::TMemoLines(std::unique_ptr<native::Memo> memo) : memo_(std::move(memo)) {}

TMemoLines::~TMemoLines() = default;

void TMemoLines::Clear() { memo_->SetText(""); }

void TMemoLines::Insert(int index, std::string line) {
  // Index 0 is in every box, as the seam says, so that check needs no
  // count, which may cost a pass over the whole text.
  if (index < 0 || (index > 0 && index > memo_->LineCount())) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  std::string shown = Shown(line);
  // A long line is not held twice while the box lays out what it shows.
  std::string().swap(line);
  memo_->InsertLine(index, std::move(shown));
}

void TMemoLines::Assign(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(Shown(line));
  memo_->SetText(JoinLines(shown));
}

std::string TMemoLines::Shown(const std::string& line) const {
  return CutToLimit(DisplayText(line),
                    ShownLineLimit(memo_->LayoutLimit(), longestText_, frameLength_));
}

TMemo::TMemo(const ComponentSite& site) : Lines(site.window.CreateMemo(site.place)) {}

void TMemo::SetLineShape(std::size_t longestText, std::size_t frameLength) {
  Lines.longestText_ = longestText;
  Lines.frameLength_ = frameLength;
}

void TMemo::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Lines") {
    Lines.Assign(PropertyAs<std::vector<std::string>>(name, value));
  } else if (name == "LongestText") {
    // Passes the other half of the shape back unchanged, so the two settings may come in either
    // order.
    SetLineShape(SizeSetting(name, value), Lines.frameLength_);
  } else if (name == "FrameLength") {
    SetLineShape(Lines.longestText_, SizeSetting(name, value));
  } else {
    TComponent::SetProperty(name, value);
  }
}

}  // namespace ui
