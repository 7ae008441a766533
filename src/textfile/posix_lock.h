// The Linux exclusive open, with the lock call as a parameter: the tests
// play filesystems whose locks behave as a network filesystem's do.
#pragma once

#include <cstdint>

#include "textfile/os.h"

namespace textfile::os::posix {

// flock(2), or a stand-in with its contract.
using LockCall = int (*)(int fd, int operation);

// os::OpenExclusive with `lock` for flock(2).
std::uint32_t OpenExclusive(const char* name, Handle& handle, LockCall lock);

}  // namespace textfile::os::posix
