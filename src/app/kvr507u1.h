// The main window: the cycle counter, the data file and its line reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfile/textfile.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/timer.h"

namespace kvr507 {

// The longest line a read returns whole. A longer one comes back in pieces
// of this size, one per read, with nothing skipped; the end of a piece is not
// a line end. It bounds the memory and the work of every read, whatever the
// file holds (an endless device, a huge file without a line end).
inline constexpr std::size_t kPieceSize = 1u << 20;

// What the reader puts around the text it read.
inline constexpr std::string_view kFrameStart = ">>";
inline constexpr std::string_view kFrameEnd = "<<";
inline constexpr std::size_t kFrameLength = kFrameStart.size() + kFrameEnd.size();

inline std::string Framed(std::string_view text) {
  return std::string(kFrameStart).append(text).append(kFrameEnd);
}

}  // namespace kvr507

// The result of one line read.
struct TDataFileRecord {
  std::string sRec;         // ">>" + the text read + "<<"
  std::uint16_t wErr = 0;   // 0 success, 999 input/output failure
  textfile::Text dfHandle;  // the file's state after the read
};

class TKVR507f1 : public ui::TForm {
 public:
  static const ui::TFormClass& ClassInfo();

  ui::TLabel* laCyclesCount = nullptr;
  ui::TLabel* laTxtCycles = nullptr;
  ui::TTimer* tiMainCycleClock = nullptr;
  std::int32_t liCyclesCount = 0;
  std::string sDtLgPath;
  std::string sDtLgName;
  textfile::Text dfDtLg;

  void FormActivate(ui::TComponent* Sender);
  void FormCreate(ui::TComponent* Sender);
  void tiMainCycleClockTimer(ui::TComponent* Sender);
  void DoRead();
  TDataFileRecord udrReadLineOfData(textfile::Text& dfTmpl);
};

extern TKVR507f1* KVR507f1;
