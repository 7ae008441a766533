#include "ui/display_text.h"

#include <cstdint>

#include "utf8/utf8.h"

namespace ui {
namespace {

// U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR, U+FDD0 and U+FDD1.
bool IsBreak(std::string_view sequence) {
  return sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9" || sequence == "\xEF\xB7\x90" ||
         sequence == "\xEF\xB7\x91";
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == 0) {
      shown += '?';
      ++i;
      continue;
    }
    if (byte < 0x80) {  // ASCII, the common case, as it is
      shown += bytes[i];
      ++i;
      continue;
    }
    const utf8::Sequence sequence = utf8::FirstSequence(bytes.substr(i));
    const std::string_view taken = bytes.substr(i, sequence.length);
    if (!sequence.whole) {
      shown += '?';
    } else if (IsBreak(taken)) {
      shown += ' ';
    } else {
      shown.append(taken);
    }
    i += sequence.length;
  }
  return shown;
}

std::string CutToLimit(std::string shown, std::size_t limit) {
  if (shown.size() <= limit) return shown;
  std::size_t end = limit > kCutMarker.size() ? limit - kCutMarker.size() : 0;
  // Back to the start of a character: never into a UTF-8 sequence.
  while (end > 0 && utf8::IsContinuation(static_cast<std::uint8_t>(shown[end]))) --end;
  shown.resize(end);
  shown += kCutMarker;
  return shown;
}

}  // namespace ui
