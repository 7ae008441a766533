#include "ui/memo.h"

#include <stdexcept>

#include "ui/display_text.h"
#include "ui/form.h"

namespace ui {
namespace {

// The native box joins its lines with "\n"; an empty text is no line at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

void TMemoLines::Clear() { memo_->SetText(""); }

void TMemoLines::Insert(int index, const std::string& line) {
  std::vector<std::string> lines = SplitLines(memo_->Text());
  if (index < 0 || index > static_cast<int>(lines.size())) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  lines.insert(lines.begin() + index, DisplayText(line));
  memo_->SetText(JoinLines(lines));
}

void TMemoLines::Assign(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(DisplayText(line));
  memo_->SetText(JoinLines(shown));
}

TMemo::TMemo(TForm& owner, const native::Rect& place)
    : Lines(owner.NativeWindow().CreateMemo(place)) {}

void TMemo::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Lines") {
    Lines.Assign(PropertyAs<std::vector<std::string>>(name, value));
  } else {
    TComponent::SetProperty(name, value);
  }
}

}  // namespace ui
