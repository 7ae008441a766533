#include "utf8/utf8.h"

namespace utf8 {

bool Character::Continues(std::uint8_t byte) {
  if (missing == 0 || byte < low || byte > high) return false;
  --missing;
  low = 0x80;
  high = 0xBF;
  return true;
}

bool Begin(std::uint8_t lead, Character& character) {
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

Sequence FirstSequence(std::string_view text) {
  Character character;
  if (!Begin(static_cast<std::uint8_t>(text[0]), character)) return {1, false};
  std::size_t length = 1;
  while (character.missing > 0 && length < text.size() &&
         character.Continues(static_cast<std::uint8_t>(text[length]))) {
    ++length;
  }
  return {length, character.missing == 0};
}

OpenCharacter OpenCharacterAtEnd(std::string_view text) {
  // The lead byte is at most three bytes from the end, or the character
  // would be complete.
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < kLongestCharacter - 1 &&
         IsContinuation(static_cast<std::uint8_t>(text[lead - 1]))) {
    --lead;
  }
  if (lead == 0) return {};
  --lead;
  OpenCharacter open;
  if (!Begin(static_cast<std::uint8_t>(text[lead]), open)) return {};
  for (std::size_t at = lead + 1; at < text.size(); ++at) {
    if (!open.Continues(static_cast<std::uint8_t>(text[at]))) return {};
  }
  if (open.missing == 0) return {};
  open.begun = text.size() - lead;
  return open;
}

}  // namespace utf8
