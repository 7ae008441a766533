// The program's reads over a scripted operating system: what each kind of
// failure shows in the readings box and the error box, and what the reader
// returns for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_fake_program.h"
#include "textfile_fake_os.h"

namespace {

using app_testing::AboveHeader;
using app_testing::kErrorLine;
using app_testing::kHeader;
using Lines = std::vector<std::string>;
namespace os = textfile::os;

struct ReadFailureCase {
  const char* name;
  const char* data;
  std::uint32_t openError;  // 0: the open succeeds
  std::uint32_t readError;  // of the first two reads after the open; 0: none
  const char* startUpBox;   // the error box's message at start-up, "" for none
  // The first tick:
  const char* shown;    // the line it puts on top, "" for none
  const char* tickBox;  // the error box's message, "" for none
  // A read between the two ticks, DoRead called directly: the line it puts
  // on top, or nullptr when an exception escapes it.
  const char* read;
  // The next tick, once the failures are over:
  const char* shownNext;
};

void PrintTo(const ReadFailureCase& c, std::ostream* out) { *out << c.name; }

const std::string kPrompts =
    ".\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

class ReadFailureTest : public testing::TestWithParam<ReadFailureCase>,
                        protected app_testing::ProgramOnFakeBackend {
 protected:
  void SetUp() override {
    KVR507f1 = nullptr;
    KVR507ReadingsF1 = nullptr;
  }
  void TearDown() override {
    KVR507f1 = nullptr;
    KVR507ReadingsF1 = nullptr;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const fake::ErrorBox& box : backend.boxes) texts.push_back(box.text);
    return texts;
  }
};

TEST_P(ReadFailureTest, ShowsAndReturnsWhatThePolicySays) {
  const ReadFailureCase& c = GetParam();
  textfile::fake_os::File& file = textfile::fake_os::Install(c.data);
  file.openError = c.openError;
  // The open's own read finds nothing yet, so that the first tick reads.
  file.readLimit = [calls = 0]() mutable { return calls++ == 0 ? 0u : 256u; };
  if (c.readError != 0) file.readErrors = {{1, c.readError}, {2, c.readError}};

  app_testing::StartUp(app);
  backend.loop = [&] {
    std::vector<std::string> boxes;
    if (*c.startUpBox != '\0') boxes.push_back(c.startUpBox + kPrompts);
    EXPECT_EQ(BoxTexts(), boxes);

    Tick();
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Box(), *c.shown == '\0' ? kHeader : AboveHeader({c.shown}));
    if (*c.tickBox != '\0') boxes.push_back(c.tickBox + kPrompts);
    EXPECT_EQ(BoxTexts(), boxes);

    try {
      KVR507f1->DoRead();
      ASSERT_NE(c.read, nullptr) << "DoRead returned";
      EXPECT_EQ(Box()[0], c.read);
    } catch (const textfile::EInOutError& e) {
      ADD_FAILURE() << "the reader let an input/output error pass: " << e.what();
    } catch (const textfile::Exception& e) {
      EXPECT_EQ(c.read, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.tickBox);
    }

    Tick();
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(Box()[0], c.shownNext);
  };
  app.Run();
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadFailureTest,
    testing::Values(ReadFailureCase{"ReadError", "x\n", 0, os::kErrorAccessDenied, "",
                                    kErrorLine.c_str(), "", kErrorLine.c_str(), ">>x<<"},
                    ReadFailureCase{"OpenFailed", "x\n", os::kErrorFileNotFound, 0,
                                    "File not found", kErrorLine.c_str(), "", kErrorLine.c_str(),
                                    kErrorLine.c_str()},
                    ReadFailureCase{"EndOfData", "", 0, 0, "", ">><<", "", ">><<", ">><<"},
                    // Not an input/output error: it leaves the reader, DoRead and the
                    // tick, and goes to the error box; the count stays, no line goes in,
                    // and the next read goes on where the failed one stopped.
                    ReadFailureCase{"UnknownRunTimeError", "x\n", 0, os::kErrorReadFault, "", "",
                                    "Unknown Run-Time error : 161", nullptr, ">>x<<"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
