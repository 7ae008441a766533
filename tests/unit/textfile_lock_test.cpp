// The Linux exclusive open where the filesystem locks differently: locks that
// only writers get (NFS), or none at all. The lock call stands in for the
// filesystem; the files and descriptors are real.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "textfile/os.h"
#include "textfile/posix_lock.h"
#include "textfile_test_support.h"

namespace textfile::os {
namespace {

// NFS: an exclusive lock on a descriptor open only for reading fails with
// EBADF; on one open for writing it is granted, or refused while held.
int WritersOnly(int fd, int operation) {
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return ::flock(fd, operation);
}

template <int kError>
int Never(int, int) {
  errno = kError;
  return -1;
}

struct LockCase {
  const char* name;
  posix::LockCall lock;
  bool exclusive;  // a second opener, on the same filesystem, is refused
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class LockTest : public ::testing::TestWithParam<LockCase> {
 protected:
  std::string Open(const std::string& path, std::uint32_t expected) {
    Handle handle;
    EXPECT_EQ(posix::OpenExclusive(path.c_str(), handle, GetParam().lock), expected);
    if (handle != kInvalidHandle) handles_.push_back(static_cast<int>(handle));
    if (expected != 0) return "";
    std::uint8_t buffer[64];
    std::uint32_t count = 0;
    EXPECT_EQ(Read(handle, buffer, sizeof buffer, count), 0u);
    return std::string(reinterpret_cast<const char*>(buffer), count);
  }
  void TearDown() override {
    for (const int fd : handles_) ::close(fd);
  }

  testing::TempDir dir_;
  std::vector<int> handles_;
};

TEST_P(LockTest, OpensAndKeepsTheFileWhereTheFilesystemCan) {
  const LockCase& c = GetParam();
  const std::string path = dir_.Write("data.txt", "line\n");
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  EXPECT_EQ(Open(path, 0), "line\n");
  EXPECT_EQ(Open(path, c.exclusive ? kErrorSharingViolation : 0), c.exclusive ? "" : "line\n");

  // Opened for writing or not, the file is never written.
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// A file that may not be written still opens; it is kept exclusively only if
// this process may open it for writing after all (as root may).
TEST_P(LockTest, AReadOnlyFileStillOpens) {
  const LockCase& c = GetParam();
  const std::string path = dir_.Write("data.txt", "line\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const bool writable = ::access(path.c_str(), W_OK) == 0;
  const bool exclusive = c.lock == ::flock || (c.exclusive && writable);
  EXPECT_EQ(Open(path, 0), "line\n");
  EXPECT_EQ(Open(path, exclusive ? kErrorSharingViolation : 0), exclusive ? "" : "line\n");
}

INSTANTIATE_TEST_SUITE_P(Filesystems, LockTest,
                         ::testing::Values(LockCase{"Local", ::flock, true},
                                           LockCase{"WritersOnly", WritersOnly, true},
                                           LockCase{"NoLockService", Never<ENOLCK>, false},
                                           LockCase{"NoLocks", Never<EOPNOTSUPP>, false},
                                           LockCase{"BadDescriptorAlways", Never<EBADF>, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfile::os
