// What UTF-8 allows: which bytes begin a character, how many continuation
// bytes each announces and the range each of them must lie in. The display
// rule shows text by it; the reader ends the pieces of a long line between
// characters by it. The steps of one byte are inline: the display rule takes
// them for every character of a reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

// The longest character: a lead byte and three continuation bytes.
inline constexpr std::size_t kLongestCharacter = 4;

// 80..BF: a byte that only continues a character.
constexpr bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A character read byte by byte, from its lead byte on.
struct Character {
  std::size_t missing = 0;  // the continuation bytes it still needs
  std::uint8_t low = 0x80;  // the range of the next of them
  std::uint8_t high = 0xBF;

  // Whether `byte` continues the character correctly; if so, takes it.
  bool Continues(std::uint8_t byte) {
    if (missing == 0 || byte < low || byte > high) return false;
    --missing;
    low = 0x80;
    high = 0xBF;
    return true;
  }
};

// Sets `character` to the one `lead` begins (ASCII is whole at once), or
// returns false for a byte that no character begins with: 80..BF, C0, C1 and
// F5..FF. The range of the first continuation byte leaves out overlongs,
// surrogates and values above U+10FFFF, so that they break at their second
// byte.
inline bool Begin(std::uint8_t lead, Character& character) {
  character = Character{};
  if (lead < 0x80) return true;
  if (lead >= 0xC2 && lead <= 0xDF) {
    character.missing = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    character.missing = 2;
    if (lead == 0xE0) character.low = 0xA0;   // below: overlong
    if (lead == 0xED) character.high = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    character.missing = 3;
    if (lead == 0xF0) character.low = 0x90;   // below: overlong
    if (lead == 0xF4) character.high = 0x8F;  // above: past U+10FFFF
  } else {
    return false;
  }
  return true;
}

// What `text` (not empty) starts with: a whole character, or else the longest
// start of one that the next byte breaks or the end of the text cuts short,
// at least one byte ("maximal subpart").
struct Sequence {
  std::size_t length;
  bool whole;
};
inline Sequence FirstSequence(std::string_view text) {
  Character character;
  if (!Begin(static_cast<std::uint8_t>(text[0]), character)) return {1, false};
  std::size_t length = 1;
  while (character.missing > 0 && length < text.size() &&
         character.Continues(static_cast<std::uint8_t>(text[length]))) {
    ++length;
  }
  return {length, character.missing == 0};
}

// A character that a text begins at its end but does not complete.
struct OpenCharacter : Character {
  std::size_t begun = 0;  // its bytes at the end of the text; 0: none
};

// The character whose lead byte and continuation bytes, each in its range,
// end `text` before it is complete; none where the text ends with a whole
// character, a byte of ASCII or a sequence that is already malformed.
OpenCharacter OpenCharacterAtEnd(std::string_view text);

}  // namespace utf8
