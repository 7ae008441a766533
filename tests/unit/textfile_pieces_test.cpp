// Reads that stop short of a line: a source with no data yet, and pieces of
// a long line that end between characters; and a regular file that reports
// no data. Over the scripted seam.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_test_support.h"

namespace textfile {
namespace {

enum class Source { kFifo, kRegularFile };

struct ReadsCase {
  const char* name;
  std::string data;
  std::uint32_t readLimit;  // bytes one read of the file brings at most
  std::map<int, std::uint32_t> readErrors;
  std::size_t maxLength;
  // What the reads give, each text whole; a failed read as "<result>".
  std::vector<std::string> expected;
  Source source = Source::kFifo;  // where a refill may find no data yet
};

void PrintTo(const ReadsCase& c, std::ostream* out) { *out << c.name; }

class ReadsTest : public ::testing::TestWithParam<ReadsCase> {};

TEST_P(ReadsTest, GiveEachByteOnceInOrder) {
  const ReadsCase& c = GetParam();
  fake_os::File& fake = fake_os::Install(c.data);
  fake.readLimit = [limit = c.readLimit] { return limit; };
  fake.readErrors = c.readErrors;
  fake.canHaveNoDataYet = c.source == Source::kFifo;
  Text file;
  BindName(file, "fake.txt");
  ASSERT_EQ(Reset(file), 0);
  std::vector<std::string> reads;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    std::string text;
    if (const int result = ReadLineText(file, text, c.maxLength); result != 0) {
      reads.push_back("<" + std::to_string(result) + ">");
      continue;
    }
    ASSERT_EQ(ReadLineEnd(file), 0);
    reads.push_back(text);
  }
  EXPECT_EQ(reads, c.expected);
}

constexpr std::uint32_t kNoData = os::kErrorNoData;
constexpr std::uint32_t kDenied = os::kErrorAccessDenied;
const std::string kDeniedRead = "<" + std::to_string(result::kAccessDenied) + ">";

// A FIFO whose writer has written nothing more: the read gives the empty
// text, a part of a line waits for its rest, and a line end cut short still
// ends the line it belongs to. The open's own refill finding nothing is no
// failure either.
INSTANTIATE_TEST_SUITE_P(
    NoDataYet, ReadsTest,
    ::testing::Values(
        ReadsCase{"AtTheOpen", "one\n", 256, {{0, kNoData}}, SIZE_MAX, {"one", ""}},
        ReadsCase{"InALine",
                  "first line\nnext\n",
                  4,
                  {{2, kNoData}, {3, kNoData}},
                  SIZE_MAX,
                  {"", "", "first line", "next", ""}},
        // A failure loses the part of the line read before it, held or not.
        ReadsCase{"ThenAFailure",
                  "first line\n",
                  4,
                  {{2, kNoData}, {3, kDenied}},
                  SIZE_MAX,
                  {"", kDeniedRead, "ne", ""}},
        ReadsCase{"BetweenCrAndLf", "ab\r\ncd", 3, {{1, kNoData}}, SIZE_MAX, {"ab", "cd", ""}},
        ReadsCase{"AfterACrTwice",
                  "ab\rcd\n\nef",
                  3,
                  {{1, kNoData}, {2, kNoData}},
                  SIZE_MAX,
                  {"ab", "", "cd", "", "ef", ""}},
        ReadsCase{"AfterAPiece", "aaa\nb", 3, {{1, kNoData}}, 3, {"aaa", "b", ""}},
        ReadsCase{"InALongLine", "aaaaab\n", 2, {{1, kNoData}}, 3, {"", "aaa", "aab", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A piece's limit (8 here) inside a character the line continues correctly:
// the piece ends before it; inside a malformed sequence: exactly at the limit.
INSTANTIATE_TEST_SUITE_P(
    PieceEnds, ReadsTest,
    ::testing::Values(
        ReadsCase{"TwoBytes",
                  "aaaaaaa\xC3\xA9"
                  "b\n",
                  256,
                  {},
                  8,
                  {"aaaaaaa",
                   "\xC3\xA9"
                   "b",
                   ""}},
        ReadsCase{
            "ThreeBytesOneIn", "aaaaaaa\xE6\x97\xA5", 256, {}, 8, {"aaaaaaa", "\xE6\x97\xA5", ""}},
        ReadsCase{
            "ThreeBytesTwoIn", "aaaaaa\xE6\x97\xA5\n", 256, {}, 8, {"aaaaaa", "\xE6\x97\xA5", ""}},
        ReadsCase{"FourBytesThreeIn",
                  "aaaaa\xF0\x9D\x84\x9Ex",
                  256,
                  {},
                  8,
                  {"aaaaa", "\xF0\x9D\x84\x9Ex", ""}},
        ReadsCase{"WholeAtTheLimit",
                  "aaaaaa\xC3\xA9"
                  "b",
                  256,
                  {},
                  8,
                  {"aaaaaa\xC3\xA9", "b", ""}},
        ReadsCase{"LeadThenAscii", "aaaaaaa\xE6x", 256, {}, 8, {"aaaaaaa\xE6", "x", ""}},
        ReadsCase{"LeadThenLineEnd", "aaaaaa\xE6\x97\nz", 256, {}, 8, {"aaaaaa\xE6\x97", "z", ""}},
        ReadsCase{"Overlong", "aaaaaaa\xE0\x80\x80", 256, {}, 8, {"aaaaaaa\xE0", "\x80\x80", ""}},
        ReadsCase{"Surrogate", "aaaaaa\xED\xA0\x80", 256, {}, 8, {"aaaaaa\xED\xA0", "\x80", ""}},
        ReadsCase{"AboveTheLast",
                  "aaaaaaa\xF4\x90\x80\x80",
                  256,
                  {},
                  8,
                  {"aaaaaaa\xF4", "\x90\x80\x80", ""}},
        ReadsCase{"StrayContinuations",
                  "aaaaa\x80\x80\x80\x80",
                  256,
                  {},
                  8,
                  {"aaaaa\x80\x80\x80", "\x80", ""}},
        ReadsCase{"LowestContinuation",
                  "aaaaaaa\xC4\x80"
                  "b",
                  256,
                  {},
                  8,
                  {"aaaaaaa",
                   "\xC4\x80"
                   "b",
                   ""}},
        ReadsCase{"OverlongFourBytes",
                  "aaaaaaa\xF0\x8F\xBF\xBF",
                  256,
                  {},
                  8,
                  {"aaaaaaa\xF0", "\x8F\xBF\xBF", ""}},
        // C0 and C1 would begin only overlongs: no character begins there.
        ReadsCase{"C0IsNoLead", "aaaaaaa\xC0\x80", 256, {}, 8, {"aaaaaaa\xC0", "\x80", ""}},
        ReadsCase{"C1IsNoLead", "aaaaaaa\xC1\xBF", 256, {}, 8, {"aaaaaaa\xC1", "\xBF", ""}},
        // The continuation in the next refill of the buffer, or half in each.
        ReadsCase{"RestInTheNextRefill",
                  "aaaaaaa\xE6\x97\xA5",
                  8,
                  {},
                  8,
                  {"aaaaaaa", "\xE6\x97\xA5", ""}},
        ReadsCase{"RestSplitOverRefills",
                  "aaaaaaa\xE6\x97\xA5"
                  "b",
                  9,
                  {},
                  8,
                  {"aaaaaaa",
                   "\xE6\x97\xA5"
                   "b",
                   ""}},
        ReadsCase{
            "MalformedInTheNextRefill", "aaaaaaa\xE6\x97x", 9, {}, 8, {"aaaaaaa\xE6", "\x97x", ""}},
        ReadsCase{"LineEndsAtTheRefill", "aaaaaaa\xE6", 8, {}, 8, {"aaaaaaa\xE6", "", ""}},
        // What was taken of a malformed sequence begins the next read, which
        // the line end after it ends.
        ReadsCase{"MalformedRestThenLineEnd",
                  "aaaaaaa\xE6\x97\nz",
                  9,
                  {},
                  8,
                  {"aaaaaaa\xE6", "\x97", "z", ""}},
        // A refill that would show the rest fails or has nothing yet: the
        // piece ends at the limit, the failure is the next read's.
        ReadsCase{"LookFails",
                  "aaaaaaa\xE6\x97\xA5",
                  8,
                  {{1, kDenied}},
                  8,
                  {"aaaaaaa\xE6", kDeniedRead, "\x97\xA5", ""}},
        ReadsCase{"LookFailsAfterABytes",
                  "aaaaaaa\xE6\x97\xA5\n",
                  9,
                  {{1, kDenied}},
                  8,
                  {"aaaaaaa\xE6", kDeniedRead, "\x97\xA5", ""}},
        ReadsCase{"LookFailsBeforeALineEnd",
                  "aaaaaaa\xE6\nb",
                  8,
                  {{1, kDenied}},
                  8,
                  {"aaaaaaa\xE6", kDeniedRead, "b", ""}},
        ReadsCase{"LookFindsNoData",
                  "aaaaaaa\xE6\x97\xA5",
                  8,
                  {{1, kNoData}},
                  8,
                  {"aaaaaaa\xE6", "\x97\xA5", ""}},
        // A limit that a character just fits in still ends between
        // characters; a shorter one cuts at the limit.
        ReadsCase{"LimitOfTheLongestCharacter",
                  "a\xF0\x9D\x84\x9E",
                  256,
                  {},
                  4,
                  {"a", "\xF0\x9D\x84\x9E", ""}},
        ReadsCase{"TinyLimit", "a\xE6\x97\xA5", 256, {}, 2, {"a\xE6", "\x97\xA5", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular file has all its data: a read that finds none is a passing
// fault of the system, made again at once, three times in all at most, and
// past that a failed read, after which the reads go on from there. Never an
// empty reading.
const std::string kNoDataRead = "<232>";  // the seam's code, as the check raises it
INSTANTIATE_TEST_SUITE_P(NoDataFromARegularFile, ReadsTest,
                         ::testing::Values(ReadsCase{"AtTheOpen",
                                                     "first line\nnext\n",
                                                     4,
                                                     {{0, kNoData}},
                                                     SIZE_MAX,
                                                     {"first line", "next", ""},
                                                     Source::kRegularFile},
                                           ReadsCase{"OnceInALine",
                                                     "first line\nnext\n",
                                                     4,
                                                     {{2, kNoData}},
                                                     SIZE_MAX,
                                                     {"first line", "next", ""},
                                                     Source::kRegularFile},
                                           ReadsCase{"TwiceInALine",
                                                     "first line\nnext\n",
                                                     4,
                                                     {{2, kNoData}, {3, kNoData}},
                                                     SIZE_MAX,
                                                     {"first line", "next", ""},
                                                     Source::kRegularFile},
                                           ReadsCase{"ThreeTimesInALine",
                                                     "first line\nnext\n",
                                                     4,
                                                     {{2, kNoData}, {3, kNoData}, {4, kNoData}},
                                                     SIZE_MAX,
                                                     {kNoDataRead, "ne", "next", ""},
                                                     Source::kRegularFile},
                                           ReadsCase{"BetweenCrAndLf",
                                                     "ab\r\ncd",
                                                     3,
                                                     {{1, kNoData}},
                                                     SIZE_MAX,
                                                     {"ab", "cd", ""},
                                                     Source::kRegularFile}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfile
