// Bytes shown as UTF-8, each malformed sequence as one "?", each break of a
// text box as a space.
#include "ui/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One mark covers the longest start of a sequence that could still have become valid, and the byte
// that breaks it is read afresh. So E2 82 followed by "z" gives "?z", while E0 80 80 gives three
// marks: 80 may not follow E0, which leaves E0 alone and two stray continuation bytes.
TEST(DisplayText, ShowsValidUtf8AsIsAndEachMalformedSequenceAsOneQuestionMark) {
  using namespace std::string_literals;
  // The inputs are std::string because one case holds a zero byte, where a plain character pointer
  // would end. Literals are split after an escape when the next letter is a hex digit, such as
  // "b", which the escape would otherwise swallow.
  const struct {
    std::string bytes;
    std::string shown;
    const char* what;
  } cases[] = {
      {"", "", "empty"},
      {"plain\ttext ", "plain\ttext ", "ASCII with tab"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "two, three and four bytes"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xED\x9F\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xED\x9F\xBF",
       "highest values of their kind"},
      {"a\xE9z", "a?z", "Latin-1 byte between letters"},
      {"a\x80\xBFz", "a??z", "lone continuation bytes, one each"},
      {"\xC0\xAF\xC1\xBF", "????", "C0 and C1 cannot start a sequence"},
      {"\xF5\x80\xFF", "???", "F5 to FF cannot start a sequence"},
      {"\xE2\x82z", "?z", "three-byte sequence cut short by ASCII"},
      {"\xF0\x9F\x98z", "?z", "four-byte sequence cut short by ASCII"},
      {"\xE2\x82\xC3\xA9", "?\xC3\xA9", "cut short by the start of another sequence"},
      {"\xE0\x80\x80", "???", "overlong three bytes breaks at its second byte"},
      {"\xF0\x8F\xBF\xBF", "????", "overlong four bytes"},
      {"\xED\xA0\x80", "???", "surrogate"},
      {"\xF4\x90\x80\x80", "????", "above U+10FFFF"},
      {"ab\xC3", "ab?", "lead byte at the end of the line"},
      {"ab\xF0\x9F\x98", "ab?", "valid prefix at the end of the line"},
      {"ab\xBF", "ab?", "continuation byte at the end of the line"},
      {"a\0b"s, "a?b", "zero byte"},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c\xEF\xB7\x90"
       "d\xEF\xB7\x91",
       "a b c d ", "line and paragraph breaks of a text box"},
      {"\xE2\x80\xA7\xE2\x80\xAA\xEF\xB7\x8F\xEF\xB7\x92",
       "\xE2\x80\xA7\xE2\x80\xAA\xEF\xB7\x8F\xEF\xB7\x92", "their neighbours"},
      {"\xE2\x80\xA8\xE2\x80", " ?", "a break, then one cut short"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::DisplayText(c.bytes), c.shown) << c.what;
}

// A line the box has no room for ends in the marker, cut between characters.
TEST(CutToLimit, KeepsWhatFitsBeforeTheMarkerAndNeverSplitsACharacter) {
  // The expected cuts keep at most four bytes of text in a limit of ten, which fits a marker of
  // six bytes. A marker of another length needs these cases worked out again.
  const std::string marker(ui::kCutMarker);
  // The limit counts bytes, and a text of exactly that length stays whole. In the third case the
  // euro sign fills bytes four to six, past the four that are free, so only "abc" is kept.
  const struct {
    std::string shown;
    std::size_t limit;
    std::string cut;
  } cases[] = {
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghijk", 10, "abcd" + marker},
      {"abc\xE2\x82\xAC"
       "defgh",
       10, "abc" + marker},  // the euro sign would not fit whole
      {"a\xE2\x82\xAC"
       "defghijk",
       10, "a\xE2\x82\xAC" + marker},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::CutToLimit(c.shown, c.limit), c.cut) << c.shown << " in " << c.limit;
  }
}

}  // namespace
