#include "utf8/utf8.h"

namespace utf8 {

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
