#include "ui/display_text.h"

#include <cstdint>

namespace ui {
namespace {

// A lead byte: how many continuation bytes it announces and the range the
// first of them must lie in (the later ones are always 80..BF).
struct Lead {
  int continuations;
  std::uint8_t firstLow;
  std::uint8_t firstHigh;
};

// Returns false for a byte that cannot start a multi-byte sequence.
bool ReadLead(std::uint8_t byte, Lead& lead) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    lead = {1, 0x80, 0xBF};
  } else if (byte == 0xE0) {
    lead = {2, 0xA0, 0xBF};  // below A0 would be overlong
  } else if (byte == 0xED) {
    lead = {2, 0x80, 0x9F};  // above 9F would be a surrogate
  } else if (byte >= 0xE1 && byte <= 0xEF) {
    lead = {2, 0x80, 0xBF};
  } else if (byte == 0xF0) {
    lead = {3, 0x90, 0xBF};  // below 90 would be overlong
  } else if (byte >= 0xF1 && byte <= 0xF3) {
    lead = {3, 0x80, 0xBF};
  } else if (byte == 0xF4) {
    lead = {3, 0x80, 0x8F};  // above 8F would pass U+10FFFF
  } else {
    return false;
  }
  return true;
}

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
    if (byte < 0x80) {
      shown += bytes[i];
      ++i;
      continue;
    }
    Lead lead;
    if (!ReadLead(byte, lead)) {
      shown += '?';
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    bool complete = true;
    for (int k = 0; k < lead.continuations; ++k) {
      const std::uint8_t low = k == 0 ? lead.firstLow : 0x80;
      const std::uint8_t high = k == 0 ? lead.firstHigh : 0xBF;
      if (end >= bytes.size()) {
        complete = false;
        break;
      }
      const auto next = static_cast<std::uint8_t>(bytes[end]);
      if (next < low || next > high) {
        complete = false;
        break;
      }
      ++end;
    }
    const std::string_view sequence = bytes.substr(i, end - i);
    if (!complete) {
      shown += '?';
    } else if (IsBreak(sequence)) {
      shown += ' ';
    } else {
      shown.append(sequence);
    }
    i = end;
  }
  return shown;
}

std::string CutToLimit(std::string shown, std::size_t limit) {
  if (shown.size() <= limit) return shown;
  std::size_t end = limit > kCutMarker.size() ? limit - kCutMarker.size() : 0;
  // Back to the start of a character: never into a UTF-8 sequence.
  while (end > 0 && (static_cast<std::uint8_t>(shown[end]) & 0xC0) == 0x80) --end;
  shown.resize(end);
  shown += kCutMarker;
  return shown;
}

}  // namespace ui
