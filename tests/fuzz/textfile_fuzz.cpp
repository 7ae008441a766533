// The line reader against the plain reference splitter, with reads that fail
// where the input says. The first bytes choose how the file is read:
//   0     how short the reads are (0: full reads)
//   1     the longest text a read may return (0: no limit)
//   2, 3  which of the first 16 operating-system reads fail (bit i: read i)
//   4     the error they fail with (bit 0: an input/output one or not)
// The rest is the file.
//
// Whatever fails, nothing complete may be lost: a read whose text came back
// complete never fails afterwards over its line end, and every byte of the
// reference lines comes back exactly once, in order, each line starting a
// read of its own, with a line cut only at the limit or by a failure.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textfile/os.h"
#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_reference.h"

namespace {

constexpr std::size_t kHeaderSize = 5;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Follows the reads along the reference lines; see the file's comment.
class ReferenceWalk {
 public:
  ReferenceWalk(const std::vector<std::string>& lines, std::size_t limit)
      : lines_(lines), limit_(limit) {}

  void Take(const std::string& text, bool failed) {
    Require(text.size() <= limit_);
    if (line_ == lines_.size()) {
      Require(text.empty());
      return;
    }
    const std::string& current = lines_[line_];
    Require(current.compare(at_, text.size(), text) == 0);
    at_ += text.size();
    if (failed) return;
    if (at_ == current.size()) {
      ++line_;
      at_ = 0;
    } else {
      Require(text.size() == limit_);
    }
  }
  bool Done() const { return line_ == lines_.size(); }

 private:
  const std::vector<std::string>& lines_;
  const std::size_t limit_;
  std::size_t line_ = 0;
  std::size_t at_ = 0;  // within lines_[line_]
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const std::string contents(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  textfile::fake_os::File& fake = textfile::fake_os::Install(contents);
  if (const std::uint32_t seed = data[0]; seed != 0) {
    fake.readLimit = [state = seed]() mutable {
      state = state * 1103515245u + 12345u;
      return 1 + (state >> 16) % 256;
    };
  }
  const std::size_t limit = data[1] == 0 ? SIZE_MAX : data[1];
  const unsigned failing = data[2] | unsigned{data[3]} << 8;
  const std::uint32_t error =
      data[4] & 1 ? textfile::os::kErrorAccessDenied : textfile::os::kErrorReadFault;
  for (int call = 0; call < 16; ++call) {
    if (failing >> call & 1) fake.readErrors[call] = error;
  }

  textfile::Text file;
  textfile::BindName(file, "fuzz.txt");
  int reported = textfile::Reset(file) != 0;
  const std::vector<std::string> expected = textfile::testing::ReferenceLines(contents);

  // Enough reads for every piece, for each failure and the read after it,
  // and two more at the end of the data.
  std::size_t pieces = 0;
  for (const std::string& line : expected)
    pieces += line.empty() ? 1 : 1 + (line.size() - 1) / limit;
  ReferenceWalk walk(expected, limit);
  std::string text;
  for (std::size_t i = 0; i < pieces + 2 * std::popcount(failing) + 2; ++i) {
    if (textfile::ReadLineText(file, text, limit) != 0) {
      walk.Take(text, true);
      ++reported;
      continue;
    }
    Require(textfile::ReadLineEnd(file) == 0);
    walk.Take(text, false);
  }
  Require(walk.Done());
  // A failure kept by the last line end is reported by the read after it.
  if (textfile::ReadLineText(file, text, limit) != 0) ++reported;
  Require(text.empty());

  // Every failed read of the file was reported, once.
  int failed = 0;
  for (const auto& [call, code] : fake.readErrors) {
    failed += static_cast<std::size_t>(call) < fake.requests.size();
  }
  Require(reported == failed);
  return 0;
}
