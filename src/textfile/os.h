// The operating-system seam of the text-file layer: open exclusively, read,
// and tell a source that may have no data yet from a regular file.
// One implementation is linked into each build; errors are reported in the
// Windows numbering that the result-code mapping speaks.
#pragma once

#include <cstdint>

namespace textfile::os {

// Opaque operating-system handle; all bits set means "no file".
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

// Opens an existing file for reading only, refusing every other opener while
// it is held. Returns 0 and sets `handle`, or returns the error code and sets
// `handle` to kInvalidHandle.
std::uint32_t OpenExclusive(const char* name, Handle& handle);

// One read of at most `capacity` bytes. Returns 0 and sets `count` (0 at the
// end of the data), or returns the error code with `count` 0: kErrorNoData
// when the source has nothing to give at once.
std::uint32_t Read(Handle handle, std::uint8_t* buffer, std::uint32_t capacity,
                   std::uint32_t& count);

// Whether the source can have no data for a read and more later: a FIFO, a
// socket, a terminal or another character device; never a regular file.
bool CanHaveNoDataYet(Handle handle);

// Windows error numbers the seams report.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorWriteProtect = 19;
inline constexpr std::uint32_t kErrorNotReady = 21;
inline constexpr std::uint32_t kErrorReadFault = 30;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorDirNotEmpty = 145;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kErrorFileTooLarge = 223;
inline constexpr std::uint32_t kErrorFilenameTooLong = 206;
inline constexpr std::uint32_t kErrorNoData = 232;
inline constexpr std::uint32_t kErrorCantResolveFilename = 1921;

}  // namespace textfile::os
