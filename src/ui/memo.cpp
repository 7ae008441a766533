#include "ui/memo.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "ui/display_text.h"
#include "ui/form.h"
#include "ui/native.h"

namespace ui {
namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

std::size_t ShownLineLimit(std::size_t boxLimit) {
  return std::min(boxLimit, kProgramLines.longestText) + kProgramLines.frame;
}

TMemoLines::TMemoLines(std::unique_ptr<native::Memo> memo) : memo_(std::move(memo)) {}

TMemoLines::~TMemoLines() = default;

void TMemoLines::Clear() { memo_->SetText(""); }

void TMemoLines::Insert(int index, std::string line) {
  // Every box takes a line at index 0, so that check needs no count, which
  // can cost a pass over the whole box.
  if (index < 0 || (index > 0 && index > memo_->LineCount())) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  std::string shown = CutToLimit(DisplayText(line), ShownLineLimit(memo_->LineLimit()));
  // A long line is not held twice while the box lays out what it shows.
  std::string().swap(line);
  memo_->InsertLine(index, std::move(shown));
}

void TMemoLines::Assign(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    shown.push_back(CutToLimit(DisplayText(line), ShownLineLimit(memo_->LineLimit())));
  }
  memo_->SetText(JoinLines(shown));
}

TMemo::TMemo(TForm& owner, const TRect& place) : Lines(owner.NativeWindow().CreateMemo(place)) {}

void TMemo::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Lines") {
    Lines.Assign(PropertyAs<std::vector<std::string>>(name, value));
  } else {
    TComponent::SetProperty(name, value);
  }
}

}  // namespace ui
