// The lines that real data files give through the operating system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_test_support.h"

namespace textfile {
namespace {

using testing::ReadLines;
using testing::TempDir;
using testing::ThenEmpty;

struct LinesCase {
  const char* name;
  std::string data;
  std::vector<std::string> lines;
};

// GoogleTest finds this by its argument type and prints the name alone; a failure would otherwise
// dump the data, which runs to millions of bytes in one case.
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// A long line that is not one byte repeated, so a misplaced chunk shows.
std::string Counting(std::size_t n) {
  std::string line(n, ' ');
  // The values run from '!' to 'z', so no line end or 0x1A can appear. The pattern repeats every
  // 90 bytes, which does not divide 256, so a chunk moved by 256 bytes does not match.
  for (std::size_t i = 0; i < n; ++i) line[i] = static_cast<char>('!' + i % 90);
  return line;
}

std::vector<LinesCase> Cases() {
  using namespace std::string_literals;
  // In the refill cases 255 characters and a CR make 256 bytes, so a 256-byte buffer parts the CR
  // from its LF. The s suffix keeps the bytes after an embedded zero.
  return {
      {"EachLineEnd", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LfCrIsAnEmptyLine", "a\n\rb", {"a", "", "b"}},
      {"CrLfOverTheRefill", Repeat('x', 255) + "\r\nnext", {Repeat('x', 255), "next"}},
      {"CrEndsTheFileAtTheRefill", Repeat('x', 255) + "\r", {Repeat('x', 255)}},
      {"Line255", Repeat('a', 255) + "\nb", {Repeat('a', 255), "b"}},
      {"Line256", Repeat('a', 256) + "\nb", {Repeat('a', 256), "b"}},
      {"Line1000", Counting(1000) + "\r\nb\r\n", {Counting(1000), "b"}},
      {"LineOfMillions", Counting(3'000'007) + "\nend", {Counting(3'000'007), "end"}},
      {"BytesUnchanged", "\t a\0b \t\n\x01\x7f\x80\xff\n"s, {"\t a\0b \t"s, "\x01\x7f\x80\xff"}},
      {"EndOfDataMidLine",
       "ab\x1a"
       "cd\nef\n",
       {"ab"}},
      {"EndOfDataAfterLineEnd", "a\r\n\x1a\nb", {"a"}},
      {"Empty", "", {}},
      {"EmptyLines", "\n\r\n\rz", {"", "", "", "z"}},
      {"FinalLineEnd", "a\n", {"a"}},
  };
}

class LinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LinesTest, GivesTheLinesThenEmptyTexts) {
  TempDir dir;
  Text file;
  BindName(file, dir.Write("data.txt", GetParam().data));
  ASSERT_EQ(Reset(file), 0);

  const std::vector<std::string>& expected = GetParam().lines;
  // Three reads more than there are lines show that the end is no failure and stays the end; with
  // empty data all three give empty texts.
  EXPECT_EQ(ReadLines(file, expected.size() + 3), ThenEmpty(expected, 3));
  testing::CloseForTest(file);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(DataFiles, LinesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfile
