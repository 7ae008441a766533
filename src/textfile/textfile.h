// The text-file variable and the operations the program reads through.
//
// Every operation but BindName returns a result code (0 = success) that the
// caller hands straight to CheckInOutResult, which raises a nonzero one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textfile/os.h"
#include "textfile/result.h"

namespace textfile {

enum class TextMode : std::uint8_t { Closed, Input };

// Nothing; the LF of a CR LF whose CR was taken; or a whole line end, after
// a text cut at its limit.
enum class PendingEnd : std::uint8_t { None, Lf, LineEnd };

inline constexpr int kTextBufferSize = 256;
inline constexpr int kTextNameLength = 255;

// The whole state of one text file. Copying it takes a snapshot: the copy
// shares the handle and still designates the original's buffer, so storing
// it back over the original restores that variable exactly. Nothing is
// released on destruction; the file stays open for the life of the process.
struct Text {
  os::Handle handle = os::kInvalidHandle;
  TextMode mode = TextMode::Closed;
  char name[kTextNameLength + 1] = {};
  std::uint8_t* buffer = ownBuffer;  // the buffer in use
  std::int32_t readPos = 0;
  std::int32_t dataEnd = 0;
  // A refill that would show how the last text ends failed: what may still
  // belong to its line end when the reads go on.
  PendingEnd pendingEnd = PendingEnd::None;
  // A refill that only looked past a complete text failed; the text itself
  // was returned, and the next read reports this result.
  std::int32_t deferredResult = 0;
  // Bytes taken from the file that begin the next read's text: the start of
  // a line whose rest has not come yet (a FIFO's writer between two writes),
  // or a character that a piece's limit would have split.
  std::string heldText;
  std::uint8_t ownBuffer[kTextBufferSize] = {};
};

// Binds a name (cut to 255 characters); mode closed, no handle. Never fails.
void BindName(Text& file, const std::string& name);

// Opens the bound file for reading, exclusively, and fills the buffer.
[[nodiscard]] int Reset(Text& file);

// Reads the text of the next line into `line` (replacing its content),
// without its line end. After a failed refill `line` holds what was gathered.
// At most `maxLength` bytes are taken: the rest of a longer line is left for
// the next call, so that no read's memory or work depends on the file. A
// piece that the limit would end inside a UTF-8 character which the line
// continues correctly ends before that character (with a limit of at least
// 4 bytes). A source that has no data yet but may get more (a FIFO whose
// writer is still there) gives what the end of the data gives, an empty
// text, and keeps the part of a line it has for a later call. A regular
// file has all its data: "no data" from it is a passing fault of the system,
// so it is read again at once, three reads in all, and then the read fails.
[[nodiscard]] int ReadLineText(Text& file, std::string& line, std::size_t maxLength);

// Consumes the line end that follows the text of a line: LF, CR or CR LF, or
// nothing when the text stopped short of one. The text before it is complete,
// so a refill that fails while looking for the line end is not this call's
// failure: it is kept and reported by the next operation.
[[nodiscard]] int ReadLineEnd(Text& file);

}  // namespace textfile
