// The layer over a scripted in-memory file: how it reads, and failed reads.
#include <gtest/gtest.h>

#include <string>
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
  // The last reads find the end of the data: once for the text, once for its end.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 256, 512, 600, 600}));
}

TEST(SeamTest, AFailedOpenReportsTheMappedCode) {
  fake_os::Install("a\n").openError = os::kErrorSharingViolation;
  Text file;
  BindName(file, "fake.txt");
  EXPECT_EQ(Reset(file), 5);
  EXPECT_EQ(file.mode, TextMode::Closed);
}

TEST(SeamTest, AFailedFirstRefillIsTriedAgainByTheFirstRead) {
  fake_os::Install("first\n").readErrors[0] = os::kErrorInvalidHandle;
  Text file;
  BindName(file, "fake.txt");
  EXPECT_EQ(Reset(file), 6);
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
  const int result = ReadLineText(file, line);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(line, std::string(256, 'x'));  // what was gathered before the failure
  try {
    CheckInOutResult(result);
    ADD_FAILURE() << "nothing raised";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(c.inOut);
    EXPECT_EQ(e.Message(), c.message);
  } catch (const Exception& e) {
    EXPECT_FALSE(c.inOut);
    EXPECT_EQ(e.Message(), c.message);
  }

  // The next read asks the operating system again, from where the failure left off.
  EXPECT_EQ(testing::ReadLines(file, 3),
            (std::vector<std::string>{std::string(44, 'x'), "next", ""}));
  ASSERT_GE(fake.requests.size(), 3u);
  EXPECT_EQ(fake.requests[1].offset, 256u);
  EXPECT_EQ(fake.requests[2].offset, 256u);
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedReadTest,
                         ::testing::Values(FailedReadCase{"InvalidHandle", os::kErrorInvalidHandle,
                                                          6, true, "Invalid file handle"},
                                           FailedReadCase{"AccessDenied", os::kErrorAccessDenied, 5,
                                                          true, "Access denied"},
                                           FailedReadCase{"ReadFault", os::kErrorReadFault, 161,
                                                          false, "Unknown Run-Time error : 161"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A CR that ends one refill and an LF that begins the next are one line
// end, also when the refill in between failed, once or more often.
TEST(SeamTest, ACrLfSplitByAFailedRefillIsOneLineEnd) {
  for (const int failures : {1, 2}) {
    fake_os::File& fake = fake_os::Install(std::string(255, 'a') + "\r\nb\n");
    for (int call = 1; call <= failures; ++call) fake.readErrors[call] = os::kErrorAccessDenied;
    Text file = OpenedFake();
    std::string line;
    ASSERT_EQ(ReadLineText(file, line), 0);
    EXPECT_EQ(line, std::string(255, 'a'));
    EXPECT_EQ(ReadLineEnd(file), 5) << failures;
    if (failures == 2) {
      EXPECT_EQ(ReadLineText(file, line), 5);
    }
    EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"b", ""})) << failures;
  }
}

TEST(SeamTest, ABrokenPipeIsTheEndOfTheData) {
  fake_os::Install(std::string(300, 'x')).readErrors[1] = os::kErrorBrokenPipe;
  Text file = OpenedFake();
  std::string line;
  EXPECT_EQ(ReadLineText(file, line), 0);
  EXPECT_EQ(line, std::string(256, 'x'));
}

}  // namespace
}  // namespace textfile
