#include "textfile/textfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace textfile {
namespace {

constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kEndOfData = 26;

// Index of the first LF, CR or byte 26 in buffer[from, end), or end. Each
// search is bounded by the stop found so far.
std::int32_t FindLineStop(const std::uint8_t* buffer, std::int32_t from, std::int32_t end) {
  const std::uint8_t* const begin = buffer + from;
  const std::uint8_t* stop = buffer + end;
  for (const std::uint8_t byte : {kLf, kCr, kEndOfData}) {
    if (const void* found = std::memchr(begin, byte, static_cast<std::size_t>(stop - begin))) {
      stop = static_cast<const std::uint8_t*>(found);
    }
  }
  return static_cast<std::int32_t>(stop - buffer);
}

// One operating-system read into the buffer in use. A failed read leaves the
// buffer empty, so the next operation reads again; a broken pipe is the end
// of the data.
int Refill(Text& file) {
  std::uint32_t count = 0;
  const std::uint32_t error = os::Read(file.handle, file.buffer, kTextBufferSize, count);
  file.readPos = 0;
  file.dataEnd = static_cast<std::int32_t>(count);
  if (error == os::kErrorBrokenPipe) return 0;
  return ResultFromOsError(error);
}

bool BufferUsedUp(const Text& file) { return file.readPos >= file.dataEnd; }

const char* InOutMessage(int result) {
  switch (result) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid file handle";
    case 100:
      return "Read past end of file";
    case 101:
      return "Disk Full";
    case 102:
      return "File not assigned";
    case kResultFileNotOpen:
      return "File not open";
    case 105:
      return "File not open for output";
    case 106:
      return "Invalid input";
    default:
      return nullptr;
  }
}

}  // namespace

void BindName(Text& file, const std::string& name) {
  file.handle = os::kInvalidHandle;
  file.mode = TextMode::Closed;
  const std::size_t length = std::min<std::size_t>(name.size(), kTextNameLength);
  std::memcpy(file.name, name.data(), length);
  file.name[length] = '\0';
  file.buffer = file.ownBuffer;
  file.readPos = 0;
  file.dataEnd = 0;
}

int Reset(Text& file) {
  file.mode = TextMode::Input;
  file.readPos = 0;
  file.dataEnd = 0;
  const std::uint32_t error = os::OpenExclusive(file.name, file.handle);
  if (error != 0) {
    file.handle = os::kInvalidHandle;
    file.mode = TextMode::Closed;
    return ResultFromOsError(error);
  }
  return Refill(file);
}

int ReadLineText(Text& file, std::string& line) {
  line.clear();
  if (file.mode != TextMode::Input) return kResultFileNotOpen;
  while (true) {
    if (BufferUsedUp(file)) {
      const int result = Refill(file);
      if (result != 0 || file.dataEnd == 0) return result;
    }
    const std::int32_t stop = FindLineStop(file.buffer, file.readPos, file.dataEnd);
    line.append(reinterpret_cast<const char*>(file.buffer) + file.readPos, stop - file.readPos);
    file.readPos = stop;
    if (stop < file.dataEnd) return 0;
  }
}

int ReadLineEnd(Text& file) {
  if (file.mode != TextMode::Input) return kResultFileNotOpen;
  if (BufferUsedUp(file)) {
    const int result = Refill(file);
    if (result != 0 || file.dataEnd == 0) return result;
  }
  const std::uint8_t next = file.buffer[file.readPos];
  if (next == kLf) {
    ++file.readPos;
    return 0;
  }
  if (next != kCr) return 0;
  ++file.readPos;
  if (BufferUsedUp(file)) {
    const int result = Refill(file);
    if (result != 0 || file.dataEnd == 0) return result;
  }
  if (file.buffer[file.readPos] == kLf) ++file.readPos;
  return 0;
}

void CheckInOutResult(int result) {
  if (result == 0) return;
  if (const char* message = InOutMessage(result)) throw EInOutError(result, message);
  char message[48];
  std::snprintf(message, sizeof message, "Unknown Run-Time error : %3.3d", result);
  throw Exception(message);
}

int ResultFromOsError(std::uint32_t error) {
  if (error < 19) return static_cast<int>(error);
  if (error <= 31) return static_cast<int>(error) + 131;
  if (error == os::kErrorSharingViolation || error == os::kErrorDirNotEmpty ||
      error == os::kErrorAlreadyExists) {
    return 5;
  }
  if (error == os::kErrorDiskFull) return 101;
  return static_cast<int>(error);
}

}  // namespace textfile
