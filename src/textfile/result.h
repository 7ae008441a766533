// The results of the text-file operations: their codes, the operating
// system's errors they come from, and the check that raises a failed one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace textfile {

// The general exception: a message text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// An input/output failure with its result code.
class EInOutError : public Exception {
 public:
  EInOutError(std::int32_t code, const std::string& message)
      : Exception(message), ErrorCode(code) {}
  std::int32_t ErrorCode;
};

// The codes with a name: success and the input/output set, each of which the
// check raises as an EInOutError with its message. Any other code is an
// operating-system error, as ResultFromOsError maps it. No operation here
// gives 100, 102, 105 or 106; they belong to the set all the same.
namespace result {
inline constexpr int kSuccess = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidFileHandle = 6;
inline constexpr int kReadPastEndOfFile = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotAssigned = 102;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kInvalidInput = 106;
}  // namespace result

// Raises a nonzero result: EInOutError for the input/output set, a plain
// Exception for any other code.
void CheckInOutResult(int code);

// The result code for an operating-system error code of an open or a read.
int ResultFromOsError(std::uint32_t error);

}  // namespace textfile
