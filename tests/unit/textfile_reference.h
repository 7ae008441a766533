// The lines a data file should give, split the plain way, for comparison
// with the layer. Every read after these lines gives an empty text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace textfile::testing {

inline std::vector<std::string> ReferenceLines(std::string_view data) {
  data = data.substr(0, data.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < data.size()) {
    const std::size_t end = data.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(data.substr(start));
      break;
    }
    lines.emplace_back(data.substr(start, end - start));
    start = end + 1;
    if (data[end] == '\r' && start < data.size() && data[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace textfile::testing
