// The line reader against the plain reference splitter, with reads that fail
// or find no data yet where the input says. The first bytes choose how the
// file is read:
//   0     how short the reads are (0: full reads)
//   1     the longest text a read may return (0: no limit)
//   2, 3  which of the first 16 operating-system reads fail (bit i: read i)
//   4     bit 0: the error they fail with (an input/output one or not);
//         bits 1 to 7: which of them find no data yet instead (bit 1 + i % 7)
// The rest is the file.
//
// The program drops the text of a read that fails, so the walk counts it as
// lost, never as shown. Whatever happens, every byte of the reference lines
// comes back once, in order, shown or lost; a line no failure touched is
// shown whole, its pieces concatenated; each line starts a read of its own;
// and a piece ends before the line does only at the limit, or up to 3 bytes
// before it where a character would be split, unless the read that looked
// past it failed or found no data.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "textfile/os.h"
#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_reference.h"

namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kLongestCharacter = 4;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The length of the well-formed UTF-8 character at `text[at]`, decoded by
// its value; 0 where none starts there.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  const std::size_t length = lead >= 0xF8   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  std::uint32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return value >= kSmallest[length] && value <= 0x10FFFF && !surrogate ? length : 0;
}

// Whether a well-formed character of `text` begins before `cut` and ends after it.
bool SplitsACharacter(const std::string& text, std::size_t cut) {
  for (std::size_t back = 1; back < kLongestCharacter && back <= cut; ++back) {
    if (CharacterLength(text, cut - back) > back) return true;
  }
  return false;
}

// Where the line end of each reference line lies in the file.
std::vector<std::size_t> LineEndOffsets(const std::string& contents,
                                        const std::vector<std::string>& lines) {
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at += line.size();
    ends.push_back(at);
    at += contents.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return ends;
}

enum class Outcome { kShown, kFailed, kWaited };

// Follows the reads along the reference lines; see the file's comment.
class ReferenceWalk {
 public:
  ReferenceWalk(const std::vector<std::string>& lines, std::vector<std::size_t> ends,
                std::size_t limit)
      : lines_(lines), ends_(std::move(ends)), limit_(limit) {}

  // `troubled`: one of the read's refills failed or found no data. `given`:
  // the bytes of the file read before a failure.
  void Take(const std::string& text, Outcome outcome, bool troubled, std::size_t given = 0) {
    Require(text.size() <= limit_);
    if (line_ == lines_.size()) {
      Require(text.empty());
      return;
    }
    const std::string& current = lines_[line_];
    Require(current.compare(at_, text.size(), text) == 0);
    at_ += text.size();
    if (outcome == Outcome::kFailed) {
      // Lost: the part of the line read before the failure, never a whole
      // line whose end had been read.
      Require(at_ < current.size() || ends_[line_] >= given);
      touched_ = true;
      return;
    }
    if (outcome == Outcome::kWaited && text.empty()) return;
    shown_ += text;
    if (at_ == current.size()) {
      Require(touched_ || shown_ == current);
      ++line_;
      at_ = 0;
      shown_.clear();
      touched_ = false;
      return;
    }
    if (limit_ < kLongestCharacter) {
      Require(text.size() == limit_);
    } else if (text.size() < limit_) {
      Require(text.size() + kLongestCharacter > limit_);
      Require(CharacterLength(current, at_) > limit_ - text.size());
    } else {
      Require(troubled || !SplitsACharacter(current, at_));
    }
  }
  bool Done() const { return line_ == lines_.size(); }

 private:
  const std::vector<std::string>& lines_;
  const std::vector<std::size_t> ends_;
  const std::size_t limit_;
  std::size_t line_ = 0;
  std::size_t at_ = 0;    // within lines_[line_]
  std::string shown_;     // the pieces of lines_[line_] shown so far
  bool touched_ = false;  // a failed read lost a part of lines_[line_]
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const std::string contents(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  textfile::fake_os::File& fake = textfile::fake_os::Install(contents);
  // Reads that find no data are those of a FIFO whose writer has not written yet.
  fake.canHaveNoDataYet = true;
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
    if (failing >> call & 1) {
      fake.readErrors[call] = data[4] >> (1 + call % 7) & 1 ? textfile::os::kErrorNoData : error;
    }
  }
  // Whether a read call from `from` on was made to fail or find nothing.
  const auto troubled = [&](std::size_t from) {
    for (const auto& [call, code] : fake.readErrors) {
      if (static_cast<std::size_t>(call) >= from &&
          static_cast<std::size_t>(call) < fake.requests.size()) {
        return true;
      }
    }
    return false;
  };

  textfile::Text file;
  textfile::BindName(file, "fuzz.txt");
  int reported = textfile::Reset(file) != 0;
  const std::vector<std::string> expected = textfile::testing::ReferenceLines(contents);

  // Enough reads for every piece (3 bytes shorter than the limit at worst),
  // for each failure and the read after it, and two more at the end of the data.
  const std::size_t shortest = limit >= kLongestCharacter ? limit - 3 : limit;
  std::size_t pieces = 0;
  for (const std::string& line : expected)
    pieces += line.empty() ? 1 : 1 + (line.size() - 1) / shortest;
  ReferenceWalk walk(expected, LineEndOffsets(contents, expected), limit);
  std::string text;
  for (std::size_t i = 0; i < pieces + 2 * std::popcount(failing) + 2; ++i) {
    const std::size_t before = fake.requests.size();
    if (textfile::ReadLineText(file, text, limit) != 0) {
      // A failed read of the file is the last one asked for; it took nothing.
      walk.Take(text, Outcome::kFailed, true, fake.requests.back().offset);
      ++reported;
      continue;
    }
    // Only the text's own reads say what the text is; its line end's are the
    // next read's business.
    const bool trouble = troubled(before);
    Require(textfile::ReadLineEnd(file) == 0);
    walk.Take(text, trouble ? Outcome::kWaited : Outcome::kShown, trouble);
  }
  Require(walk.Done());
  // A failure kept by the last line end is reported by the read after it.
  if (textfile::ReadLineText(file, text, limit) != 0) ++reported;
  Require(text.empty());

  // Every failed read of the file was reported, once; a read that found no
  // data yet, never.
  int failed = 0;
  for (const auto& [call, code] : fake.readErrors) {
    failed +=
        static_cast<std::size_t>(call) < fake.requests.size() && code != textfile::os::kErrorNoData;
  }
  Require(reported == failed);
  return 0;
}
