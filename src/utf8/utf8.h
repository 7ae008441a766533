// What UTF-8 allows: which bytes begin a character, how many continuation
// bytes each announces and the range each of them must lie in. The display
// rule shows text by it; the reader ends the pieces of a long line between
// characters by it.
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
  bool Continues(std::uint8_t byte);
};

// Sets `character` to the one `lead` begins (ASCII is whole at once), or
// returns false for a byte that no character begins with: 80..BF, C0, C1 and
// F5..FF. The range of the first continuation byte leaves out overlongs,
// surrogates and values above U+10FFFF, so that they break at their second
// byte.
bool Begin(std::uint8_t lead, Character& character);

// What `text` (not empty) starts with: a whole character, or else the longest
// start of one that the next byte breaks or the end of the text cuts short,
// at least one byte ("maximal subpart").
struct Sequence {
  std::size_t length;
  bool whole;
};
Sequence FirstSequence(std::string_view text);

// A character that a text begins at its end but does not complete.
struct OpenCharacter : Character {
  std::size_t begun = 0;  // its bytes at the end of the text; 0: none
};

// The character whose lead byte and continuation bytes, each in its range,
// end `text` before it is complete; none where the text ends with a whole
// character, a byte of ASCII or a sequence that is already malformed.
OpenCharacter OpenCharacterAtEnd(std::string_view text);

}  // namespace utf8
