// The seam on Windows: CreateFileA, ReadFile, GetLastError and GetFileType.
#include <windows.h>

#include "textfile/os.h"

namespace textfile::os {

std::uint32_t OpenExclusive(const char* name, Handle& handle) {
  // Share mode 0: nobody else may open the file while it is held, and the
  // open fails if somebody already holds it.
  const HANDLE file =
      ::CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) {
    handle = kInvalidHandle;
    return ::GetLastError();
  }
  handle = reinterpret_cast<Handle>(file);
  return 0;
}

std::uint32_t Read(Handle handle, std::uint8_t* buffer, std::uint32_t capacity,
                   std::uint32_t& count) {
  DWORD read = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle), buffer, capacity, &read, nullptr)) {
    count = 0;
    return ::GetLastError();
  }
  count = read;
  return 0;
}

bool CanHaveNoDataYet(Handle handle) {
  const DWORD type = ::GetFileType(reinterpret_cast<HANDLE>(handle));
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

}  // namespace textfile::os
