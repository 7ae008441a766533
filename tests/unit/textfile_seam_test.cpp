// The layer over a scripted in-memory file: how it reads, and failed reads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_test_support.h"

namespace textfile {
namespace {

Text OpenedFake() {
  Text file;
  BindName(file, "fake.txt");
  EXPECT_EQ(Reset(file), 0);
  return file;
}

TEST(SeamTest, EachRefillIsOneReadOfTheNextBytes) {
  fake_os::File& fake = fake_os::Install(std::string(599, 'a') + "\n");
  Text file;
  BindName(file, "fake.txt");
  ASSERT_EQ(Reset(file), 0);
  EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{std::string(599, 'a'), ""}));

  std::vector<std::size_t> offsets;
  for (const fake_os::ReadRequest& request : fake.requests) {
    EXPECT_EQ(request.capacity, 256u);
    offsets.push_back(request.offset);
  }
  // The last read finds the end of the data, and its line end looks no further.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 256, 512, 600}));
}

TEST(SeamTest, AFailedOpenReportsTheMappedCode) {
  fake_os::Install("a\n").openError = os::kErrorSharingViolation;
  Text file;
  BindName(file, "fake.txt");
  EXPECT_EQ(Reset(file), result::kAccessDenied);
  EXPECT_EQ(file.mode, TextMode::Closed);
}

TEST(SeamTest, AFailedFirstRefillIsTriedAgainByTheFirstRead) {
  fake_os::Install("first\n").readErrors[0] = os::kErrorInvalidHandle;
  Text file;
  BindName(file, "fake.txt");
  EXPECT_EQ(Reset(file), result::kInvalidFileHandle);
  EXPECT_EQ(file.mode, TextMode::Input);
  EXPECT_EQ(testing::ReadLines(file, 1), std::vector<std::string>{"first"});
}

struct FailedReadCase {
  const char* name;
  std::uint32_t error;
  int result;
  bool inOut;  // raised as EInOutError, else as plain Exception
  const char* message;
};

void PrintTo(const FailedReadCase& c, std::ostream* out) { *out << c.name; }

class FailedReadTest : public ::testing::TestWithParam<FailedReadCase> {};

TEST_P(FailedReadTest, KeepsThePositionAndReadsAgain) {
  const FailedReadCase& c = GetParam();
  fake_os::File& fake = fake_os::Install(std::string(300, 'x') + "\nnext\n");
  fake.readErrors[1] = c.error;
  Text file = OpenedFake();

  std::string line;
  const int result = ReadLineText(file, line, testing::kWholeLine);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(line, std::string(256, 'x'));  // what was gathered before the failure
  try {
    CheckInOutResult(result);
    ADD_FAILURE() << "nothing raised";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(c.inOut);
    EXPECT_STREQ(e.what(), c.message);
  } catch (const Exception& e) {
    EXPECT_FALSE(c.inOut);
    EXPECT_STREQ(e.what(), c.message);
  }

  // The next read asks the operating system again, from where the failure left off.
  EXPECT_EQ(testing::ReadLines(file, 3),
            (std::vector<std::string>{std::string(44, 'x'), "next", ""}));
  ASSERT_GE(fake.requests.size(), 3u);
  EXPECT_EQ(fake.requests[1].offset, 256u);
  EXPECT_EQ(fake.requests[2].offset, 256u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailedReadTest,
    ::testing::Values(FailedReadCase{"InvalidHandle", os::kErrorInvalidHandle,
                                     result::kInvalidFileHandle, true, "Invalid file handle"},
                      FailedReadCase{"AccessDenied", os::kErrorAccessDenied, result::kAccessDenied,
                                     true, "Access denied"},
                      FailedReadCase{"ReadFault", os::kErrorReadFault, 161, false,
                                     "Unknown Run-Time error : 161"}),
    [](const auto& info) { return std::string(info.param.name); });

// A CR that ends one refill completes its line, whatever the refill that
// looks for an LF after it does: the line is returned, the failure goes to
// the next read, and an LF that a later refill brings still belongs to the
// CR. For an input/output code and for one outside that set, failing once or
// twice in a row.
TEST(SeamTest, AFailureAfterACrIsReportedByTheNextRead) {
  for (const auto& [error, result] : {std::pair{os::kErrorAccessDenied, result::kAccessDenied},
                                      std::pair{os::kErrorReadFault, 161}}) {
    for (const int failures : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "error " << error << ", failures " << failures);
      fake_os::File& fake = fake_os::Install(std::string(255, 'a') + "\r\nb\n");
      for (int call = 1; call <= failures; ++call) fake.readErrors[call] = error;
      Text file = OpenedFake();
      std::string line;
      ASSERT_EQ(ReadLineText(file, line, testing::kWholeLine), 0);
      EXPECT_EQ(line, std::string(255, 'a'));
      EXPECT_EQ(ReadLineEnd(file), 0);
      for (int failure = 1; failure <= failures; ++failure) {
        EXPECT_EQ(ReadLineText(file, line, testing::kWholeLine), result);
        EXPECT_EQ(line, "");
      }
      EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"b", ""}));
    }
  }
}

// The same for the refill that looks past a piece of a long line that ends
// where the buffer does: a line end that comes first is still the piece's.
TEST(SeamTest, AFailureLookingPastAPieceIsReportedByTheNextRead) {
  for (const auto& [data, after] :
       {std::pair<std::string, std::vector<std::string>>{"aaab\n", {"b", ""}},
        {"aaa\nb\n", {"b", ""}},
        {"aaa\r\nb", {"b", ""}}}) {
    SCOPED_TRACE(data);
    fake_os::File& fake = fake_os::Install(data);
    fake.readLimit = [] { return 3u; };
    fake.readErrors[1] = os::kErrorAccessDenied;
    Text file = OpenedFake();
    std::string line;
    ASSERT_EQ(ReadLineText(file, line, 3), 0);
    EXPECT_EQ(line, "aaa");
    EXPECT_EQ(ReadLineEnd(file), 0);
    EXPECT_EQ(ReadLineText(file, line, 3), result::kAccessDenied);
    EXPECT_EQ(testing::ReadLines(file, after.size(), 3), after);
  }
}

// A line longer than the limit comes back in pieces, one per read, with
// nothing skipped and no more reads of the file than the piece needs; a
// line of exactly the limit is whole, and its line end is taken with it.
TEST(SeamTest, ALongLineComesBackInPiecesOfTheLimit) {
  const std::string line = "0123456789";
  {
    fake_os::Install(std::string(1000, 'x') + "\r\n" + line + "\nend");
    Text file = OpenedFake();
    EXPECT_EQ(
        testing::ReadLines(file, 7, 300),
        (std::vector<std::string>{std::string(300, 'x'), std::string(300, 'x'),
                                  std::string(300, 'x'), std::string(100, 'x'), line, "end", ""}));
  }
  {
    fake_os::File& fake = fake_os::Install(std::string(100000, '\0'));
    Text file = OpenedFake();
    std::string piece;
    for (std::size_t reads = 1; reads <= 3; ++reads) {
      ASSERT_EQ(ReadLineText(file, piece, 1000), 0);
      ASSERT_EQ(ReadLineEnd(file), 0);
      EXPECT_EQ(piece, std::string(1000, '\0'));
      // The open's refill, then the four refills of 256 bytes that 1000 take.
      EXPECT_LE(fake.requests.size(), 1 + reads * 4);
    }
  }
  {
    fake_os::Install(line + "\n" + line);
    Text file = OpenedFake();
    EXPECT_EQ(testing::ReadLines(file, 3, line.size()), (std::vector<std::string>{line, line, ""}));
  }
}

TEST(SeamTest, ABrokenPipeIsTheEndOfTheData) {
  fake_os::Install(std::string(300, 'x')).readErrors[1] = os::kErrorBrokenPipe;
  Text file = OpenedFake();
  std::string line;
  EXPECT_EQ(ReadLineText(file, line, testing::kWholeLine), 0);
  EXPECT_EQ(line, std::string(256, 'x'));
}

}  // namespace
}  // namespace textfile
