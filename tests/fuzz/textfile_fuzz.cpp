// The line reader against the plain reference splitter. The first input byte
// chooses how short the reads are (0: full reads); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  textfile::fake_os::File& fake = textfile::fake_os::Install(contents);
  if (const std::uint32_t seed = data[0]; seed != 0) {
    fake.readLimit = [state = seed]() mutable {
      state = state * 1103515245u + 12345u;
      return 1 + (state >> 16) % 256;
    };
  }

  textfile::Text file;
  textfile::BindName(file, "fuzz.txt");
  if (textfile::Reset(file) != 0) __builtin_trap();
  const std::vector<std::string> expected = textfile::testing::ReferenceLines(contents);
  std::string line;
  for (std::size_t i = 0; i < expected.size() + 2; ++i) {
    if (textfile::ReadLineText(file, line) != 0 || textfile::ReadLineEnd(file) != 0) {
      __builtin_trap();
    }
    if (line != (i < expected.size() ? expected[i] : std::string())) __builtin_trap();
  }
  return 0;
}
