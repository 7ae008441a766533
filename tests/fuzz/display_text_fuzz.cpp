// The byte-to-display rule against an independent decoder: what it shows is
// valid UTF-8 without a zero byte or a break of a text box, every ASCII byte
// but the zero byte comes through in order, each malformed sequence shows as
// one "?" and each break as one space.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/display_text.h"

namespace {

bool IsBreak(std::uint32_t value) {
  return value == 0x2028 || value == 0x2029 || value == 0xFDD0 || value == 0xFDD1;
}

// Valid UTF-8 without a zero byte or a break, decoded one code point at a
// time by value, not by byte pattern.
bool IsShowable(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead == 0) return false;
    int length = 1;
    std::uint32_t value = lead;
    if (lead >= 0xF8) {
      return false;  // no sequence starts there
    } else if (lead >= 0xF0) {
      length = 4;
      value = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      value = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      value = lead & 0x1Fu;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0u) != 0x80u) return false;
      value = (value << 6) | (next & 0x3Fu);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF) return false;
    if (value >= 0xD800 && value <= 0xDFFF) return false;
    if (IsBreak(value)) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

// Whether some code point of a `length`-byte sequence, neither overlong nor a
// surrogate nor beyond U+10FFFF, starts with `prefix` and has `remaining`
// continuation bytes still to come.
bool Completable(std::uint32_t prefix, int remaining, int length) {
  const std::uint32_t low = std::max(prefix << (6 * remaining), kSmallest[length]);
  const std::uint32_t high =
      std::min((prefix << (6 * remaining)) | ((1u << (6 * remaining)) - 1), 0x10FFFFu);
  return low <= high && !(low >= 0xD800 && high <= 0xDFFF);
}

struct Sequences {
  std::size_t malformed = 0;
  std::size_t breaks = 0;
};

// The malformed sequences, by value: a zero byte; a byte that starts no code
// point; a lead byte together with the continuation bytes after it that can
// still complete a code point, when the code point is not completed. And the
// complete ones that are breaks.
Sequences CountSequences(std::string_view bytes) {
  Sequences count;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    int length = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      value = lead & 0x07u;
    }
    if (lead != 0 && lead < 0x80) {
      ++i;
      continue;
    }
    if (length == 0 || !Completable(value, length - 1, length)) {
      ++count.malformed;
      ++i;
      continue;
    }
    int taken = 1;
    while (taken < length && i + static_cast<std::size_t>(taken) < bytes.size()) {
      const auto next = static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(taken)]);
      const std::uint32_t longer = (value << 6) | (next & 0x3Fu);
      if ((next & 0xC0u) != 0x80u || !Completable(longer, length - taken - 1, length)) break;
      value = longer;
      ++taken;
    }
    if (taken < length) {
      ++count.malformed;
    } else if (IsBreak(value)) {
      ++count.breaks;
    }
    i += static_cast<std::size_t>(taken);
  }
  return count;
}

std::size_t Count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// The ASCII bytes other than "?", space and the zero byte, in order.
std::string Ascii(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte != 0 && byte < 0x80 && c != '?' && c != ' ') kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string shown = ui::DisplayText(bytes);
  const Sequences sequences = CountSequences(bytes);
  if (!IsShowable(shown)) __builtin_trap();
  if (Ascii(shown) != Ascii(bytes)) __builtin_trap();
  if (IsShowable(bytes) && shown != bytes) __builtin_trap();
  if (shown.size() > bytes.size()) __builtin_trap();
  if (Count(shown, '?') != Count(bytes, '?') + sequences.malformed) __builtin_trap();
  if (Count(shown, ' ') != Count(bytes, ' ') + sequences.breaks) __builtin_trap();
  return 0;
}
