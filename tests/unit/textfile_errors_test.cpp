// Failed opens and the result check: codes, exception classes and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "textfile/textfile.h"
#include "textfile_test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace textfile {
namespace {

using testing::TempDir;

// The mapping is many to one: a sharing violation, a directory that is not empty and a name that
// already exists all become kAccessDenied, while 18 and 33 come back unchanged.
TEST(ResultFromOsErrorTest, MapsTheOperatingSystemCodes) {
  const struct {
    std::uint32_t error;
    int result;
  } cases[] = {{0, result::kSuccess},
               {os::kErrorFileNotFound, result::kFileNotFound},
               {18, 18},
               {os::kErrorWriteProtect, 150},
               {os::kErrorReadFault, 161},
               {os::kErrorGenFailure, 162},
               {os::kErrorSharingViolation, result::kAccessDenied},
               {os::kErrorDirNotEmpty, result::kAccessDenied},
               {os::kErrorAlreadyExists, result::kAccessDenied},
               {os::kErrorDiskFull, result::kDiskFull},
               {os::kErrorBrokenPipe, 109},
               {33, 33},
               {os::kErrorFilenameTooLong, 206},
               {os::kErrorNoData, 232},
               {os::kErrorCantResolveFilename, 1921}};
  for (const auto& c : cases) EXPECT_EQ(ResultFromOsError(c.error), c.result) << c.error;
}

// Each code must arrive both in ErrorCode and as its own message. An exception of another type is
// not caught here, so it escapes and fails the test.
TEST(CheckInOutResultTest, RaisesTheInputOutputSetAsEInOutError) {
  const struct {
    int result;
    const char* message;
  } cases[] = {{result::kFileNotFound, "File not found"},
               {result::kInvalidFilename, "Invalid filename"},
               {result::kTooManyOpenFiles, "Too many open files"},
               {result::kAccessDenied, "Access denied"},
               {result::kInvalidFileHandle, "Invalid file handle"},
               {result::kReadPastEndOfFile, "Read past end of file"},
               {result::kDiskFull, "Disk Full"},
               {result::kFileNotAssigned, "File not assigned"},
               {result::kFileNotOpen, "File not open"},
               {result::kFileNotOpenForOutput, "File not open for output"},
               {result::kInvalidInput, "Invalid input"}};
  for (const auto& c : cases) {
    try {
      CheckInOutResult(c.result);
      ADD_FAILURE() << c.result << " raised nothing";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.result);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The number is padded with zeros to three digits and not cut when longer: 7 gives "007", 1921
// stays "1921". Both 161 and 1921 are results that ResultFromOsError gives for operating system
// errors.
TEST(CheckInOutResultTest, RaisesAnyOtherCodeAsPlainException) {
  const struct {
    int result;
    const char* message;
  } cases[] = {{1, "Unknown Run-Time error : 001"},    {7, "Unknown Run-Time error : 007"},
               {104, "Unknown Run-Time error : 104"},  {161, "Unknown Run-Time error : 161"},
               {200, "Unknown Run-Time error : 200"},  {234, "Unknown Run-Time error : 234"},
               {1921, "Unknown Run-Time error : 1921"}};
  for (const auto& c : cases) {
    try {
      CheckInOutResult(c.result);
      ADD_FAILURE() << c.result << " raised nothing";
    } catch (const EInOutError&) {
      // Stands before the handler for Exception because handlers are tried in order, and one for a
      // base class would take a derived exception first.
      ADD_FAILURE() << c.result << " raised an EInOutError";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_NO_THROW(CheckInOutResult(0));
}

// Checks a refused open twice, by the code Reset returns and by the message CheckInOutResult makes
// of it. The expected result must be one that raises EInOutError, since nothing else is caught
// here.
void ExpectFailedOpen(const std::string& name, int result, const char* message) {
  Text file;
  BindName(file, name);
  const int opened = Reset(file);
  EXPECT_EQ(opened, result) << name;
  try {
    CheckInOutResult(opened);
    ADD_FAILURE() << name << " opened";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), message);
  }
  // A failed open leaves no handle behind, so callers have nothing to close afterwards.
  EXPECT_EQ(file.mode, TextMode::Closed);
  EXPECT_EQ(file.handle, os::kInvalidHandle);

  // Every later read of the closed value fails, however often it is tried.
  for (int i = 0; i < 3; ++i) {
    // The old text makes the clearing visible: a failed read must empty the line, not leave what
    // the caller had in it.
    std::string line = "stale";
    EXPECT_EQ(ReadLineText(file, line, testing::kWholeLine), result::kFileNotOpen);
    EXPECT_EQ(line, "");
    EXPECT_EQ(ReadLineEnd(file), result::kFileNotOpen);
  }
}

TEST(OpenTest, RefusesWhatCannotBeRead) {
  TempDir dir;
  dir.Write("plain.txt", "a\n");
  std::filesystem::create_directory(dir.path() / "folder.txt");

  ExpectFailedOpen(dir.Path("missing.txt"), result::kFileNotFound, "File not found");
  ExpectFailedOpen(dir.Path("folder.txt"), result::kAccessDenied, "Access denied");
  // A regular file used as a folder in the path gives a different result from a name that is
  // merely missing.
  ExpectFailedOpen(dir.Path("plain.txt") + "/inner.txt", result::kInvalidFilename,
                   "Invalid filename");
}

TEST(OpenTest, RefusesASecondOpenerWhileHeld) {
  TempDir dir;
  const std::string name = dir.Write("data.txt", "first\nsecond\n");
  Text held;
  BindName(held, name);
  ASSERT_EQ(Reset(held), 0);

  ExpectFailedOpen(name, result::kAccessDenied, "Access denied");
  // The refused attempt must not disturb the first opener, which still reads from the first line.
  EXPECT_EQ(testing::ReadLines(held, 2), (std::vector<std::string>{"first", "second"}));
  testing::CloseForTest(held);
}

TEST(OpenTest, ResolvesARelativeNameAgainstTheWorkingDirectory) {
  TempDir dir;
  dir.Write("data.txt", "here\n");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Text file;
  BindName(file, "data.txt");
  const int opened = Reset(file);
  // Restored before the assertion, because a failing ASSERT_EQ returns at once and would leave
  // later tests in the wrong directory.
  std::filesystem::current_path(previous);

  ASSERT_EQ(opened, 0);
  EXPECT_EQ(testing::ReadLines(file, 1), std::vector<std::string>{"here"});
  testing::CloseForTest(file);
}

TEST(BindNameTest, KeepsTheFirst255Characters) {
  Text file;
  // At 258 characters the name is three too long, so exactly "cut" must be dropped, without any
  // error.
  const std::string name = std::string(255, 'n') + "cut";
  BindName(file, name);
  EXPECT_EQ(std::string(file.name), name.substr(0, 255));
  EXPECT_EQ(file.mode, TextMode::Closed);
  EXPECT_EQ(file.buffer, file.ownBuffer);
}

#ifndef _WIN32
// Runs `body` in a child process and returns the result it exits with.
template <typename Body>
int ResultInChild(Body body) {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio flushing that belong to the parent's copy of the test
  // program. Only the low eight bits of the result get through: 255 would arrive intact, but 1921
  // as 129.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // A child that was killed by a signal has no exit code; -1 cannot be mistaken for one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpenTest, RefusesAnotherProcessWhileHeld) {
  TempDir dir;
  const std::string name = dir.Write("data.txt", "a\n");
  Text held;
  BindName(held, name);
  ASSERT_EQ(Reset(held), 0);

  // The child inherits the held descriptor, but its own Reset opens the file anew and must be
  // refused. The comparison stays in the parent, where a failure is recorded.
  EXPECT_EQ(ResultInChild([&] {
              Text other;
              BindName(other, name);
              return Reset(other);
            }),
            result::kAccessDenied);
  testing::CloseForTest(held);
}

TEST(OpenTest, ReportsTooManyOpenFiles) {
  TempDir dir;
  const std::string name = dir.Write("data.txt", "a\n");
  EXPECT_EQ(ResultInChild([&] {
              // With a limit of zero no new descriptor can be had. This is done in a child because
              // an unprivileged process cannot raise a lowered hard limit again, and later tests
              // need files.
              const rlimit none{0, 0};
              setrlimit(RLIMIT_NOFILE, &none);
              Text file;
              BindName(file, name);
              return Reset(file);
            }),
            result::kTooManyOpenFiles);
}

TEST(OpenTest, AFifoOfThatNameDoesNotStall) {
  TempDir dir;
  const std::string name = dir.Path("data.txt");
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  Text file;
  BindName(file, name);
  ASSERT_EQ(Reset(file), 0);  // no writer: the end of the data at once
  EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"", ""}));
  testing::CloseForTest(file);
}

// A writer that is there but has not written yet is no failure: each read
// gives the empty text until a line comes, a line written in two parts comes
// whole, and the writer's close is the end of the data.
TEST(OpenTest, AFifoGivesItsLinesAsTheyAreWritten) {
  TempDir dir;
  const std::string name = dir.Path("data.txt");
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  const int writer = ::open(name.c_str(), O_RDWR);  // a writer, without waiting for a reader
  ASSERT_GE(writer, 0);
  Text file;
  BindName(file, name);
  ASSERT_EQ(Reset(file), 0);
  // A failed ASSERT_EQ leaves only this lambda, not the test.
  const auto write = [&](const std::string& bytes) {
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"", ""}));
  write("first ");
  // "first " has no line end yet, so it is held back for a later read instead of being given as a
  // line.
  EXPECT_EQ(testing::ReadLines(file, 1), std::vector<std::string>{""});
  // Completes "first line", and the carriage return alone must already end "second", without
  // waiting to see whether a line feed follows.
  write("line\nsecond\r");
  EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"first line", "second"}));
  // The leading line feed belongs to the carriage return of the previous write. It must be
  // swallowed across the two reads, or an empty line would come before "third".
  write("\nthird\n");
  EXPECT_EQ(testing::ReadLines(file, 2), (std::vector<std::string>{"third", ""}));
  ::close(writer);
  EXPECT_EQ(testing::ReadLines(file, 1), std::vector<std::string>{""});
  testing::CloseForTest(file);
}
#endif

}  // namespace
}  // namespace textfile
