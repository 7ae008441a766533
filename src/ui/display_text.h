// How the bytes of a text are shown: the native controls take UTF-8 only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Valid UTF-8 passes unchanged. Every malformed sequence becomes one "?":
// a byte that no character begins with, or the start of a character that the
// next byte breaks or the end of the text cuts short (utf8::FirstSequence),
// after which the breaking byte is looked at afresh.
// A zero byte shows as "?" too, since a native control would end the text there.
// U+2028, U+2029 and Qt's frame marks U+FDD0 and U+FDD1, which a text box can
// take as a line or paragraph break, show as one space each: a line given to
// a box stays one line there, on every build.
std::string DisplayText(std::string_view bytes);

// What marks a line that a text box shows only in part.
inline constexpr std::string_view kCutMarker = " [cut]";

// `shown` (a DisplayText) as a box with room for `limit` bytes, more than the
// marker takes, shows it: whole when it fits, otherwise as much of it as fits
// before the marker, cut between characters, then the marker.
std::string CutToLimit(std::string shown, std::size_t limit);

}  // namespace ui
