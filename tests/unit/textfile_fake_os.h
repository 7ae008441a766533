// A test-only seam for the text-file layer: every open designates one
// in-memory file, whose reads can be made short or made to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace textfile::fake_os {

struct ReadRequest {
  std::size_t offset;
  std::uint32_t capacity;
};

struct File {
  std::string data;
  std::uint32_t openError = 0;
  // Read calls (numbered from 0) that fail with the given error, taking nothing.
  std::map<int, std::uint32_t> readErrors;
  // Bytes one read may bring at most; a read brings all it asks for if unset.
  std::function<std::uint32_t()> readLimit;
  // A FIFO, a socket or a device, which may have no data yet; else a regular file.
  bool canHaveNoDataYet = false;

  std::size_t position = 0;
  std::vector<ReadRequest> requests;  // every read call, in order
};

// Starts afresh with `data` as the file's contents and returns the file.
File& Install(std::string data);

}  // namespace textfile::fake_os
