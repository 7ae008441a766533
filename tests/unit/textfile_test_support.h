// Helpers for the text-file tests: temporary folders, files with given bytes,
// reading a number of lines, and closing a file (which the layer never does).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "textfile/textfile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace textfile::testing {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("kvr507-textfile-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

 private:
  std::filesystem::path path_;
};

// The layer holds a file for the life of the process; a test that is done
// with one lets it go so that its folder can be removed.
inline void CloseForTest(Text& file) {
  if (file.handle == os::kInvalidHandle) return;
#ifdef _WIN32
  ::CloseHandle(reinterpret_cast<HANDLE>(file.handle));
#else
  ::close(static_cast<int>(file.handle));
#endif
  file.handle = os::kInvalidHandle;
  file.mode = TextMode::Closed;
}

// No limit on the text of a line: the layer's own behaviour, not the reader's.
inline constexpr std::size_t kWholeLine = SIZE_MAX;

// Reads `count` lines as the program does, each text with its line end.
inline std::vector<std::string> ReadLines(Text& file, std::size_t count,
                                          std::size_t maxLength = kWholeLine) {
  std::vector<std::string> lines(count);
  for (std::string& line : lines) {
    if (const int result = ReadLineText(file, line, maxLength); result != 0) {
      ADD_FAILURE() << "reading the text gave result " << result;
    }
    if (const int result = ReadLineEnd(file); result != 0) {
      ADD_FAILURE() << "consuming the line end gave result " << result;
    }
  }
  return lines;
}

// The lines expected from `count` reads: `lines`, then empty texts.
inline std::vector<std::string> ThenEmpty(std::vector<std::string> lines, std::size_t count) {
  lines.resize(lines.size() + count);
  return lines;
}

}  // namespace textfile::testing
