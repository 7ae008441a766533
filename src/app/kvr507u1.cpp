/*
 * Opens a text file when the form is created, then on timer ticks counts, shows the count and,
 * while it is low enough, reads one line into the readings window. A read goes from the timer
 * handler through DoRead to udrReadLineOfData, which returns text, error code and file state in
 * one record. Activation sets the count back to zero but leaves the file position alone, so
 * reading goes on from there.
 */
#include "app/kvr507u1.h"

#include <string>
#include <utility>

#include "app/kvr507readingsu1.h"
#include "ui/memo.h"

TKVR507f1* KVR507f1 = nullptr;

namespace {

using namespace std::string_literals;

const ui::FormDefinition kDefinition{
    .className = "TKVR507f1",
    .name = "KVR507f1",
    .properties =
        {
            {"Caption", "KVR507f1"s},
            {"ClientRect", ui::TRect{.left = 59, .top = 178, .width = 320, .height = 240}},
            {"OnCreate", ui::HandlerName{"FormCreate"}},
            {"OnActivate", ui::HandlerName{"FormActivate"}},
        },
    .components =
        {
            {.className = "TLabel",
             .name = "laTxtCycles",
             .place = {.left = 69, .top = 165, .width = 100, .height = 16},
             .properties = {{"Caption", "Cycles Completed:"s}}},
            {.className = "TLabel",
             .name = "laCyclesCount",
             .place = {.left = 176, .top = 165, .width = 77, .height = 16},
             .properties = {{"Caption", "laCyclesCount"s}}},
            {.className = "TTimer",
             .name = "tiMainCycleClock",
             .place = {},
             .properties = {{"Interval", 500},
                            {"OnTimer", ui::HandlerName{"tiMainCycleClockTimer"}}}},
        },
};

// The test against it is strict: counting from 0, ticks 1 to 7 read and tick 8 only updates the
// label.
constexpr std::int32_t kReadLimit = 8;
constexpr std::uint16_t kReadFailed = 999;
const std::string kReadErrorLine = "Function \"udrReadLineOfData\"encountered problem";

}  // namespace

const ui::TFormClass& TKVR507f1::ClassInfo() {
  static const ui::TFormClass info{
      .name = "TKVR507f1",
      .create = ui::MakeZeroed<TKVR507f1>,
      .handlers =
          {
              ui::Handler("FormActivate", &TKVR507f1::FormActivate),
              ui::Handler("FormCreate", &TKVR507f1::FormCreate),
              ui::Handler("tiMainCycleClockTimer", &TKVR507f1::tiMainCycleClockTimer),
          },
      .fields =
          {
              ui::Field("laCyclesCount", &TKVR507f1::laCyclesCount),
              ui::Field("laTxtCycles", &TKVR507f1::laTxtCycles),
              ui::Field("tiMainCycleClock", &TKVR507f1::tiMainCycleClock),
          },
      .definition = &kDefinition,
  };
  return info;
}

// Inserting at 0 pushes older lines down, so "---" ends on top and readings go above it, newest
// first.
void TKVR507f1::FormActivate(ui::TComponent*) {
  liCyclesCount = 0;
  ui::TMemoLines& lines = KVR507ReadingsF1->meTmpDisplayFileRead->Lines;
  lines.Clear();
  lines.Insert(0, "This memo lets us see the");
  lines.Insert(0, "reading of the data.");
  lines.Insert(0, "---");
}

void TKVR507f1::FormCreate(ui::TComponent*) {
  sDtLgPath = "";
  sDtLgName = "KVR507datafile.txt";
  // Must precede Reset, which opens the name stored here. A failed open leaves the file closed,
  // and a later read then gives 103 and the error line.
  textfile::BindName(dfDtLg, sDtLgPath + sDtLgName);
  textfile::CheckInOutResult(textfile::Reset(dfDtLg));
}

void TKVR507f1::tiMainCycleClockTimer(ui::TComponent*) {
  // Ticks handled while the start-up error box is open come before the
  // readings window exists, and do nothing.
  if (KVR507ReadingsF1 == nullptr) return;
  // Wraps from the largest value to the smallest, as the count has no
  // overflow check.
  liCyclesCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(liCyclesCount) + 1u);
  laCyclesCount->SetCaption(std::to_string(liCyclesCount));
  if (liCyclesCount < kReadLimit) DoRead();
}

void TKVR507f1::DoRead() {
  TDataFileRecord udrFrmFileL = udrReadLineOfData(dfDtLg);
  // The copy was taken after the read and still points at dfDtLg's own buffer, so storing it back
  // keeps the position the read reached.
  dfDtLg = udrFrmFileL.dfHandle;
  ui::TMemoLines& lines = KVR507ReadingsF1->meTmpDisplayFileRead->Lines;
  // The box takes the reading's text: a long one is not kept here meanwhile.
  lines.Insert(0,
               udrFrmFileL.wErr == 0 ? std::move(udrFrmFileL.sRec) : std::string(kReadErrorLine));
}

// Only EInOutError is caught: code 103 becomes wErr 999, while a read fault, 30 mapped to 161,
// raises a plain Exception that leaves DoRead before it inserts a line.
TDataFileRecord TKVR507f1::udrReadLineOfData(textfile::Text& dfTmpl) {
  TDataFileRecord udrTmpl;
  try {
    textfile::CheckInOutResult(textfile::ReadLineText(dfTmpl, udrTmpl.sRec, kvr507::kPieceSize));
    textfile::CheckInOutResult(textfile::ReadLineEnd(dfTmpl));
  } catch (const textfile::EInOutError&) {
    // The code and message are dropped; the record says only that it failed.
    udrTmpl.wErr = kReadFailed;
  }
  // At the end of the data the text is empty and wErr stays 0, so the box shows ">><<", as for a
  // blank line.
  udrTmpl.sRec = kvr507::Framed(udrTmpl.sRec);
  udrTmpl.dfHandle = dfTmpl;
  return udrTmpl;
}
