#include "textfile/textfile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "utf8/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {
namespace {

constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kEndOfData = 26;

// The line scan goes through the buffer 64 bytes at a time, with one test for
// all three bytes that end the text of a line and one branch for the block.
constexpr int kBlock = 64;
static_assert(kTextBufferSize % kBlock == 0);

// Bit i is set when bytes[i] is LF, CR or 26.
std::uint64_t StopBits(const std::uint8_t* bytes) {
#if defined(__SSE2__)
  // LF and 26 differ only in bit 4, so one compare finds both.
  const auto stops = [bytes](int at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(chunk, _mm_set1_epi8(kLf ^ kEndOfData)),
                                       _mm_set1_epi8(kEndOfData)),
                        _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kCr)));
  };
  const __m128i s0 = stops(0), s1 = stops(16), s2 = stops(32), s3 = stops(48);
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3))) == 0) return 0;
  const auto bits = [](__m128i s) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(s)));
  };
  return bits(s0) | bits(s1) << 16 | bits(s2) << 32 | bits(s3) << 48;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < kBlock; ++i) {
    const std::uint8_t byte = bytes[i];
    bits |= std::uint64_t{byte == kLf || byte == kCr || byte == kEndOfData} << i;
  }
  return bits;
#endif
}

// Index of the first LF, CR or byte 26 in buffer[from, end), or end. Blocks
// start at multiples of 64 from the buffer's start, so that no load leaves its
// 256 bytes; the bits before `from` are dropped, and a stop past `end` (a byte
// left from an earlier refill) counts as `end`.
std::int32_t FindLineStop(const std::uint8_t* buffer, std::int32_t from, std::int32_t end) {
  std::int32_t at = from & ~(kBlock - 1);
  std::uint64_t bits = StopBits(buffer + at) & (~std::uint64_t{0} << (from - at));
  while (bits == 0) {
    at += kBlock;
    if (at >= end) return end;
    bits = StopBits(buffer + at);
  }
  return std::min(at + std::countr_zero(bits), end);
}

// A refill's result when the source has no data yet but may get more later:
// for now the end of the data, never a failure. It never leaves this file.
constexpr int kNoDataYet = -1;

int Reported(int result) { return result == kNoDataYet ? 0 : result; }

// How often one refill reads a regular file that reports no data.
constexpr int kReadAttempts = 3;

// A regular file has all its data, so "no data" from it is a passing fault of
// the system: it is read again at once, but only a few times, so that a file
// that keeps refusing cannot hold up the tick; then the read fails.
std::uint32_t ReadAgain(const Text& file, std::uint32_t& count) {
  std::uint32_t error = os::kErrorNoData;
  for (int attempt = 1; attempt < kReadAttempts && error == os::kErrorNoData; ++attempt) {
    error = os::Read(file.handle, file.buffer, kTextBufferSize, count);
  }
  return error;
}

// One operating-system read into the buffer in use. A failed read leaves the
// buffer empty, so the next operation reads again; a broken pipe is the end
// of the data; "no data" is no data yet only where the source can get more.
int Refill(Text& file) {
  std::uint32_t count = 0;
  std::uint32_t error = os::Read(file.handle, file.buffer, kTextBufferSize, count);
  const bool noDataYet = error == os::kErrorNoData && os::CanHaveNoDataYet(file.handle);
  if (error == os::kErrorNoData && !noDataYet) error = ReadAgain(file, count);
  file.readPos = 0;
  file.dataEnd = static_cast<std::int32_t>(count);
  if (noDataYet) return kNoDataYet;
  if (error == os::kErrorBrokenPipe) return 0;
  return ResultFromOsError(error);
}

bool BufferUsedUp(const Text& file) { return file.readPos >= file.dataEnd; }

// Takes the line end that comes next, if there is one: LF, CR or CR LF, or
// (from Lf) only the LF after a CR already taken. A failed refill stops it
// with `pendingEnd` saying what may still follow.
int TakeLineEnd(Text& file, PendingEnd from) {
  file.pendingEnd = PendingEnd::None;
  if (from == PendingEnd::LineEnd) {
    if (BufferUsedUp(file)) {
      const int result = Refill(file);
      if (result != 0) file.pendingEnd = PendingEnd::LineEnd;
      if (result != 0 || file.dataEnd == 0) return Reported(result);
    }
    const std::uint8_t next = file.buffer[file.readPos];
    if (next == kLf) {
      ++file.readPos;
      return 0;
    }
    if (next != kCr) return 0;
    ++file.readPos;
  }
  if (BufferUsedUp(file)) {
    const int result = Refill(file);
    if (result != 0) file.pendingEnd = PendingEnd::Lf;
    if (result != 0 || file.dataEnd == 0) return Reported(result);
  }
  if (file.buffer[file.readPos] == kLf) ++file.readPos;
  return 0;
}

// What every read starts with: a failure kept from the last line end, then
// the rest of a line end that a failed refill cut short.
int StartReading(Text& file) {
  if (file.mode != TextMode::Input) return result::kFileNotOpen;
  if (const int deferred = file.deferredResult; deferred != 0) {
    file.deferredResult = 0;
    return deferred;
  }
  if (file.pendingEnd == PendingEnd::None) return 0;
  return TakeLineEnd(file, file.pendingEnd);
}

// A piece full to its limit that ends inside a character the line continues
// correctly gives that character's bytes to the next read. Looking at the
// continuation may take a refill; its failure is the next read's, and
// continuation bytes taken from the buffer then are held for it too.
void EndBetweenCharacters(Text& file, std::string& line) {
  utf8::OpenCharacter open = utf8::OpenCharacterAtEnd(line);
  std::string taken;  // continuation bytes of a buffer refilled since
  std::int32_t at = file.readPos;
  while (open.missing > 0) {
    if (at == file.dataEnd) {
      taken.append(reinterpret_cast<const char*>(file.buffer) + file.readPos, at - file.readPos);
      const int result = Refill(file);
      at = 0;
      if (result != 0 || file.dataEnd == 0) {
        file.deferredResult = Reported(result);
        if (taken.empty() && result != 0) file.pendingEnd = PendingEnd::LineEnd;
        break;
      }
    }
    if (!open.Continues(file.buffer[at])) break;
    ++at;
  }
  if (open.begun > 0 && open.missing == 0) {
    file.heldText.assign(line, line.size() - open.begun);
    line.resize(line.size() - open.begun);
  }
  file.heldText += taken;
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
  file.pendingEnd = PendingEnd::None;
  file.deferredResult = 0;
  file.heldText.clear();
}

int Reset(Text& file) {
  file.mode = TextMode::Input;
  file.readPos = 0;
  file.dataEnd = 0;
  file.pendingEnd = PendingEnd::None;
  file.deferredResult = 0;
  file.heldText.clear();
  const std::uint32_t error = os::OpenExclusive(file.name, file.handle);
  if (error != 0) {
    file.handle = os::kInvalidHandle;
    file.mode = TextMode::Closed;
    return ResultFromOsError(error);
  }
  return Reported(Refill(file));
}

int ReadLineText(Text& file, std::string& line, std::size_t maxLength) {
  line.clear();
  if (const int result = StartReading(file); result != 0) return result;
  // A line end still open (the LF after a CR has not come yet): nothing
  // after it may be read before it.
  if (file.pendingEnd != PendingEnd::None) return 0;
  if (!file.heldText.empty()) {
    line = std::move(file.heldText);
    file.heldText.clear();
  }
  while (line.size() < maxLength) {
    if (BufferUsedUp(file)) {
      const int result = Refill(file);
      if (result == kNoDataYet) {
        // The rest of the line may come later: it waits, and this read gives
        // what the end of the data gives.
        file.heldText = std::move(line);
        line.clear();
        return 0;
      }
      if (result != 0 || file.dataEnd == 0) return result;
    }
    const std::size_t room = maxLength - line.size();
    const std::int32_t end = room < static_cast<std::size_t>(file.dataEnd - file.readPos)
                                 ? file.readPos + static_cast<std::int32_t>(room)
                                 : file.dataEnd;
    const std::int32_t stop = FindLineStop(file.buffer, file.readPos, end);
    line.append(reinterpret_cast<const char*>(file.buffer) + file.readPos, stop - file.readPos);
    file.readPos = stop;
    if (stop < end) return 0;
  }
  if (maxLength >= utf8::kLongestCharacter) EndBetweenCharacters(file, line);
  return 0;
}

int ReadLineEnd(Text& file) {
  if (file.mode != TextMode::Input) return result::kFileNotOpen;
  // The text's read already looked past it, or stopped at a line end that
  // has yet to come: bytes held come before any line end, and what that look
  // found is the next read's.
  if (!file.heldText.empty() || file.deferredResult != 0 || file.pendingEnd != PendingEnd::None) {
    return 0;
  }
  // Right after the end of the data nothing follows; the next read looks again.
  if (BufferUsedUp(file) && file.dataEnd == 0) return 0;
  file.deferredResult = TakeLineEnd(file, PendingEnd::LineEnd);
  return 0;
}

}  // namespace textfile
