#include "textfile/utf8.h"

namespace textfile::utf8 {
namespace {

constexpr Continuation kAnyContinuation{0x80, 0xBF};

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The continuation bytes a lead byte announces and the range of the first
// (overlongs, surrogates and values above U+10FFFF break there); 0 for a
// byte that cannot start a multi-byte character.
std::size_t ReadLead(std::uint8_t byte, Continuation& first) {
  first = kAnyContinuation;
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte == 0xE0) first = {0xA0, 0xBF};
  if (byte == 0xED) first = {0x80, 0x9F};
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte == 0xF0) first = {0x90, 0xBF};
  if (byte == 0xF4) first = {0x80, 0x8F};
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

}  // namespace

bool OpenCharacter::Continues(std::uint8_t byte) {
  if (missing == 0 || byte < next.low || byte > next.high) return false;
  --missing;
  next = kAnyContinuation;
  return true;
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
  const std::size_t continuations = ReadLead(static_cast<std::uint8_t>(text[lead]), open.next);
  open.missing = continuations;
  for (std::size_t at = lead + 1; at < text.size(); ++at) {
    if (!open.Continues(static_cast<std::uint8_t>(text[at]))) return {};
  }
  if (open.missing == 0) return {};
  open.begun = text.size() - lead;
  return open;
}

}  // namespace textfile::utf8
