// The Linux exclusive open where the filesystem locks differently: locks that
// only writers get (NFS), or none at all. The lock call stands in for the
// filesystem; the files and descriptors are real.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Whether this process may open a file of mode 0444 for writing: root may,
// so the read-only path runs only in the unprivileged run of this test
// (KVR507_UNPRIVILEGED), which makes sure it really is unprivileged.
bool MayWriteReadOnlyFiles() {
  const bool privileged = ::geteuid() == 0;
  if (std::getenv("KVR507_UNPRIVILEGED") != nullptr) {
    EXPECT_FALSE(privileged);
  }
  return privileged;
}

// A file that may not be written still opens; where the filesystem locks only
// writers, it is kept exclusively only if this process may open it for
// writing after all, and is otherwise read unlocked.
TEST_P(LockTest, AReadOnlyFileStillOpens) {
  const LockCase& c = GetParam();
  const std::string path = dir_.Write("data.txt", "line\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const bool exclusive = c.lock == ::flock || (c.exclusive && MayWriteReadOnlyFiles());
  EXPECT_EQ(Open(path, 0), "line\n");
  EXPECT_EQ(Open(path, exclusive ? kErrorSharingViolation : 0), exclusive ? "" : "line\n");
}

INSTANTIATE_TEST_SUITE_P(Filesystems, LockTest,
                         ::testing::Values(LockCase{"Local", ::flock, true},
                                           LockCase{"WritersOnly", WritersOnly, true},
                                           LockCase{"NoLockService", Never<ENOLCK>, false},
                                           LockCase{"NoLocks", Never<EOPNOTSUPP>, false},
                                           LockCase{"NoLockCall", Never<ENOSYS>, false},
                                           LockCase{"LocksRejected", Never<EINVAL>, false},
                                           LockCase{"BadDescriptorAlways", Never<EBADF>, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every descriptor a lock call was asked about, by its access mode.
std::vector<int> lockedModes;

// A filesystem that answers as NFS does for a reader (EBADF, so the open
// falls back to a descriptor open for writing) and refuses every writer, as
// if another process held the lock; it notes each call.
int RefusedAndNoted(int fd, int) {
  const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  lockedModes.push_back(mode);
  errno = mode == O_RDONLY ? EBADF : EWOULDBLOCK;
  return -1;
}

class SharedSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { lockedModes.clear(); }
  std::uint32_t OpenWith(const std::string& path, posix::LockCall lock) {
    Handle handle;
    const std::uint32_t error = posix::OpenExclusive(path.c_str(), handle, lock);
    if (handle != kInvalidHandle) ::close(static_cast<int>(handle));
    return error;
  }
  testing::TempDir dir_;
};

// A device, a FIFO or a socket is shared by nature: it opens whatever locks
// others hold on it, and no lock (nor a reopen for writing) is tried on it.
// A regular file with the same lock held elsewhere is refused, and a
// directory is refused before any lock.
TEST_F(SharedSourceTest, OnlyARegularFileIsLocked) {
  const std::string fifo = dir_.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& shared : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(shared);
    EXPECT_EQ(OpenWith(shared, RefusedAndNoted), 0u);
    EXPECT_EQ(OpenWith(shared, Never<EWOULDBLOCK>), 0u);
  }
  EXPECT_EQ(lockedModes, std::vector<int>{});

  EXPECT_EQ(OpenWith(dir_.path().string(), RefusedAndNoted), kErrorAccessDenied);
  EXPECT_EQ(lockedModes, std::vector<int>{});

  EXPECT_EQ(OpenWith(dir_.Write("data.txt", "line\n"), RefusedAndNoted), kErrorSharingViolation);
  EXPECT_EQ(lockedModes, (std::vector<int>{O_RDONLY, O_RDWR}));
  EXPECT_EQ(OpenWith(dir_.Path("data.txt"), Never<EWOULDBLOCK>), kErrorSharingViolation);
}

// The name that is reopened for writing.
std::string swappedPath;

// NFS's answer to a reader, given just after another file has taken the
// name: the reopen for writing then finds that other file.
int SwapThenWritersOnly(int fd, int operation) {
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    const std::string other = swappedPath + ".other";
    std::ofstream(other, std::ios::binary) << "other\n";
    EXPECT_EQ(std::rename(other.c_str(), swappedPath.c_str()), 0);
  }
  return WritersOnly(fd, operation);
}

// The lock is taken only on the file that was opened: a file put in its place
// before the reopen for writing is neither read nor locked, and the file
// opened first is read, unlocked.
TEST_F(SharedSourceTest, AFileSwappedBeforeTheReopenIsNotTaken) {
  swappedPath = dir_.Write("data.txt", "line\n");
  Handle handle;
  ASSERT_EQ(posix::OpenExclusive(swappedPath.c_str(), handle, SwapThenWritersOnly), 0u);
  std::uint8_t buffer[64];
  std::uint32_t count = 0;
  EXPECT_EQ(Read(handle, buffer, sizeof buffer, count), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), count), "line\n");

  const int other = ::open(swappedPath.c_str(), O_RDWR);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // nobody holds it
  ::close(other);
  ::close(static_cast<int>(handle));
}

}  // namespace
}  // namespace textfile::os
