// A copy of a `Text` is a snapshot that the program stores back over its
// own variable after every read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_test_support.h"

namespace textfile {
namespace {

using testing::TempDir;

void ExpectSameState(const Text& actual, const Text& expected) {
  EXPECT_EQ(actual.handle, expected.handle);
  EXPECT_EQ(actual.mode, expected.mode);
  EXPECT_STREQ(actual.name, expected.name);
  EXPECT_EQ(actual.readPos, expected.readPos);
  EXPECT_EQ(actual.dataEnd, expected.dataEnd);
  EXPECT_EQ(actual.heldText, expected.heldText);
  EXPECT_EQ(std::memcmp(actual.ownBuffer, expected.ownBuffer, kTextBufferSize), 0);
}

// What the program's reader hands back: the line and a snapshot.
struct Reading {
  std::string line;
  Text state;
};

Reading ReadOne(Text& file) {
  Reading reading;
  CheckInOutResult(ReadLineText(file, reading.line, testing::kWholeLine));
  CheckInOutResult(ReadLineEnd(file));
  reading.state = file;
  return reading;
}

TEST(SnapshotTest, StoringBackLeavesTheVariableAsItWas) {
  TempDir dir;
  Text file;
  BindName(file, dir.Write("data.txt", "one\r\ntwo\n"));
  ASSERT_EQ(Reset(file), 0);
  std::string line;
  ASSERT_EQ(ReadLineText(file, line, testing::kWholeLine), 0);

  const Text snapshot = file;
  EXPECT_EQ(snapshot.buffer, file.ownBuffer);
  file = snapshot;
  ExpectSameState(file, snapshot);
  EXPECT_EQ(file.buffer, file.ownBuffer);
  testing::CloseForTest(file);
}

TEST(SnapshotTest, ReadsRunInOrderWhenEverySnapshotIsStoredBack) {
  TempDir dir;
  std::string data;
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    expected.push_back("line " + std::to_string(i) + std::string(i % 37, '.'));
    data += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  const std::string name = dir.Write("data.txt", data);
  Text file;
  BindName(file, name);
  ASSERT_EQ(Reset(file), 0);

  std::vector<std::string> lines;
  for (std::size_t i = 0; i < expected.size() + 2; ++i) {
    const Reading reading = ReadOne(file);
    file = reading.state;
    lines.push_back(reading.line);
  }
  EXPECT_EQ(lines, testing::ThenEmpty(expected, 2));

  // The snapshots are gone, the file is still held.
  Text other;
  BindName(other, name);
  EXPECT_EQ(Reset(other), result::kAccessDenied);
  testing::CloseForTest(file);
}

}  // namespace
}  // namespace textfile
