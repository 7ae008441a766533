// Where a UTF-8 character begins and what its continuation bytes must be:
// the reader ends a piece of a long line between characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace textfile::utf8 {

// The longest character: a lead byte and three continuation bytes.
inline constexpr std::size_t kLongestCharacter = 4;

// The range of the next continuation byte of a character begun.
struct Continuation {
  std::uint8_t low;
  std::uint8_t high;
};

// A character that a text begins at its end but does not complete.
struct OpenCharacter {
  std::size_t begun = 0;    // its bytes at the end of the text; 0: none
  std::size_t missing = 0;  // the continuation bytes it still needs
  Continuation next{};      // the range of the first of them

  // Whether `byte` continues the character correctly; if so, takes it.
  bool Continues(std::uint8_t byte);
};

// The character whose lead byte and continuation bytes, each in its range,
// end `text` before it is complete; none where the text ends with a whole
// character, a byte of ASCII or a sequence that is already malformed.
OpenCharacter OpenCharacterAtEnd(std::string_view text);

}  // namespace textfile::utf8
