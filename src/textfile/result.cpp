/*
 * Turns operating-system error numbers into result codes, and failed result codes into exceptions.
 * The file operations return the mapped code, and their caller passes it to CheckInOutResult,
 * where having a message or not decides the exception type.
 */
#include "textfile/result.h"

#include <cstdio>

#include "textfile/os.h"

namespace textfile {
namespace {

// Where the device errors, write protection to general failure, go.
constexpr int kDeviceErrorOffset = 131;

// Null marks a code outside the input/output set. A case added here turns that code's plain
// Exception into an EInOutError, which udrReadLineOfData catches.
const char* InOutMessage(int code) {
  switch (code) {
    case result::kFileNotFound:
      return "File not found";
    case result::kInvalidFilename:
      return "Invalid filename";
    case result::kTooManyOpenFiles:
      return "Too many open files";
    case result::kAccessDenied:
      return "Access denied";
    case result::kInvalidFileHandle:
      return "Invalid file handle";
    case result::kReadPastEndOfFile:
      return "Read past end of file";
    case result::kDiskFull:
      return "Disk Full";
    case result::kFileNotAssigned:
      return "File not assigned";
    case result::kFileNotOpen:
      return "File not open";
    case result::kFileNotOpenForOutput:
      return "File not open for output";
    case result::kInvalidInput:
      return "Invalid input";
    default:
      return nullptr;
  }
}

}  // namespace

void CheckInOutResult(int code) {
  if (code == result::kSuccess) return;
  if (const char* message = InOutMessage(code)) throw EInOutError(code, message);
  // The fixed text takes 25 characters and an int at most 11, so 48 is enough; %3.3d pads 87 to
  // "087".
  char message[48];
  std::snprintf(message, sizeof message, "Unknown Run-Time error : %3.3d", code);
  throw Exception(message);
}

int ResultFromOsError(std::uint32_t error) {
  if (error < os::kErrorWriteProtect) return static_cast<int>(error);
  // Errors 19 to 31 become 150 to 162, so not ready, 21, gives 152; smaller ones have already
  // returned unchanged.
  if (error <= os::kErrorGenFailure) return static_cast<int>(error) + kDeviceErrorOffset;
  if (error == os::kErrorSharingViolation || error == os::kErrorDirNotEmpty ||
      error == os::kErrorAlreadyExists) {
    return result::kAccessDenied;
  }
  if (error == os::kErrorDiskFull) return result::kDiskFull;
  return static_cast<int>(error);
}

}  // namespace textfile
