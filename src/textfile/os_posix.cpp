// The seam on Linux: open(2), flock(2) and read(2).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textfile/os.h"
#include "textfile/posix_lock.h"

namespace textfile::os {
namespace {

enum class Call { kOpen, kRead };

// The one place errno becomes a Windows error number:
//   ENOENT                 2  file not found
//   ENOTDIR                3  path not found (a file on the way)
//   EMFILE, ENFILE         4  too many open files
//   EACCES, EPERM          5  access denied
//   EBADF                  6  invalid handle
//   ENOMEM, ENOLCK         8  not enough memory
//   ENXIO, ENODEV         21  device not ready
//   EIO                   30  read fault
//   EAGAIN on open/flock  32  sharing violation (a lock or lease held elsewhere)
//   EINVAL                87  invalid parameter
//   EPIPE                109  broken pipe
//   ENOSPC               112  disk full
//   ENAMETOOLONG         206  file name too long
//   EFBIG, EOVERFLOW     223  file too large
//   EAGAIN on read       232  no data (nothing to read at once)
//   ELOOP               1921  name cannot be resolved
//   anything else         31  general failure
std::uint32_t WindowsError(int error, Call call) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
    case ENOLCK:
      return kErrorNotEnoughMemory;
    case ENXIO:
    case ENODEV:
      return kErrorNotReady;
    case EIO:
      return kErrorReadFault;
    case EAGAIN:  // also EWOULDBLOCK
      return call == Call::kRead ? kErrorNoData : kErrorSharingViolation;
    case EINVAL:
      return kErrorInvalidParameter;
    case EPIPE:
      return kErrorBrokenPipe;
    case ENOSPC:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case EFBIG:
    case EOVERFLOW:
      return kErrorFileTooLarge;
    case ELOOP:
      return kErrorCantResolveFilename;
    default:
      return kErrorGenFailure;
  }
}

// Errors of an exclusive flock that come from the filesystem, not from
// another opener: NFS grants one only on a descriptor open for writing
// (EBADF), a mount without a lock service has none (ENOLCK), and some
// filesystems do not lock at all (EOPNOTSUPP, ENOTSUP, ENOSYS, EINVAL).
bool LockIsUnsupported(int error) {
  switch (error) {
    case EBADF:
    case ENOLCK:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case ENOSYS:
    case EINVAL:
      return true;
    default:
      return false;
  }
}

// 0, or the errno of the failed lock.
int LockExclusively(int fd, posix::LockCall lock) {
  int locked;
  do {
    locked = lock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 ? 0 : errno;
}

int OpenNonBlocking(const char* name, int access) {
  // Non-blocking, so that a FIFO or a device of that name cannot stall the
  // open or a later read.
  int fd;
  do {
    fd = ::open(name, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Where the filesystem grants exclusive locks only to writers, the lock is
// taken on a second descriptor of the same file, open for reading and
// writing, which then replaces `fd`; nothing is ever written through it.
// Returns 0 once locked, else the errno of that lock, or `unsupported` when
// the file cannot be opened for writing (a read-only file) or the name no
// longer designates it.
int LockForWriting(const char* name, const struct stat& status, int& fd, int unsupported,
                   posix::LockCall lock) {
  const int writable = OpenNonBlocking(name, O_RDWR);
  if (writable < 0) return unsupported;
  struct stat reopened;
  int error = unsupported;  // unless the name still designates the same file
  if (::fstat(writable, &reopened) == 0 && reopened.st_dev == status.st_dev &&
      reopened.st_ino == status.st_ino) {
    error = LockExclusively(writable, lock);
  }
  if (error != 0) {
    ::close(writable);
    return error;
  }
  ::close(fd);
  fd = writable;
  return 0;
}

// Refuses a directory and any regular file already locked by another opener;
// the lock is what keeps the file to this process while it stays open. Where
// the filesystem cannot lock the file at all, it is read all the same,
// unlocked. A device, a FIFO or a socket is shared by nature (one /dev/zero
// for the whole machine): it is read unlocked, whatever locks others hold.
std::uint32_t ClaimExclusively(const char* name, int& fd, posix::LockCall lock) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return WindowsError(errno, Call::kOpen);
  if (S_ISDIR(status.st_mode)) return kErrorAccessDenied;
  if (!S_ISREG(status.st_mode)) return 0;
  int error = LockExclusively(fd, lock);
  if (LockIsUnsupported(error)) error = LockForWriting(name, status, fd, error, lock);
  if (error == 0 || LockIsUnsupported(error)) return 0;
  return WindowsError(error, Call::kOpen);
}

}  // namespace

std::uint32_t posix::OpenExclusive(const char* name, Handle& handle, LockCall lock) {
  handle = kInvalidHandle;
  int fd = OpenNonBlocking(name, O_RDONLY);
  if (fd < 0) return WindowsError(errno, Call::kOpen);
  if (const std::uint32_t error = ClaimExclusively(name, fd, lock); error != 0) {
    ::close(fd);
    return error;
  }
  handle = fd;
  return 0;
}

std::uint32_t OpenExclusive(const char* name, Handle& handle) {
  return posix::OpenExclusive(name, handle, ::flock);
}

std::uint32_t Read(Handle handle, std::uint8_t* buffer, std::uint32_t capacity,
                   std::uint32_t& count) {
  count = 0;
  ssize_t read;
  do {
    read = ::read(static_cast<int>(handle), buffer, capacity);
  } while (read < 0 && errno == EINTR);
  if (read < 0) return WindowsError(errno, Call::kRead);
  count = static_cast<std::uint32_t>(read);
  return 0;
}

bool CanHaveNoDataYet(Handle handle) {
  struct stat status;
  if (::fstat(static_cast<int>(handle), &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode);
}

}  // namespace textfile::os
