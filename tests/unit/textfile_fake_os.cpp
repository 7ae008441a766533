/*
 * Defines the operating system functions of the text-file layer over a single in-memory file.
 * Install resets that file and returns it, so a test can set faults and limits before reading and
 * inspect the recorded requests afterwards. The position belongs to the file, not to a handle, so
 * opening again does not rewind it; only Install does.
 */
#include "textfile_fake_os.h"

#include <algorithm>
#include <cstring>

#include "textfile/os.h"

namespace textfile::fake_os {
namespace {

constexpr os::Handle kFakeHandle = 3;

File& TheFile() {
  static File file;
  return file;
}

}  // namespace

File& Install(std::string data) {
  TheFile() = File{};
  TheFile().data = std::move(data);
  return TheFile();
}

}  // namespace textfile::fake_os

namespace textfile::os {

std::uint32_t OpenExclusive(const char*, Handle& handle) {
  const fake_os::File& file = fake_os::TheFile();
  handle = file.openError == 0 ? fake_os::kFakeHandle : kInvalidHandle;
  return file.openError;
}

std::uint32_t Read(Handle handle, std::uint8_t* buffer, std::uint32_t capacity,
                   std::uint32_t& count) {
  fake_os::File& file = fake_os::TheFile();
  count = 0;
  if (handle != fake_os::kFakeHandle) return kErrorInvalidHandle;
  const int call = static_cast<int>(file.requests.size());
  // Recorded before the fault check, so failing calls are listed and numbered too.
  file.requests.push_back({file.position, capacity});
  if (const auto fault = file.readErrors.find(call); fault != file.readErrors.end()) {
    return fault->second;
  }
  // With 10 bytes, position 8 and capacity 4, this gives 2; a limit of 1 then makes it 1. At the
  // end it is 0, still a success.
  std::size_t size = std::min<std::size_t>(capacity, file.data.size() - file.position);
  if (file.readLimit) size = std::min<std::size_t>(size, file.readLimit());
  std::memcpy(buffer, file.data.data() + file.position, size);
  file.position += size;
  count = static_cast<std::uint32_t>(size);
  return 0;
}

bool CanHaveNoDataYet(Handle handle) {
  return handle == fake_os::kFakeHandle && fake_os::TheFile().canHaveNoDataYet;
}

}  // namespace textfile::os
