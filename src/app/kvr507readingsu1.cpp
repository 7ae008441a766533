/*
 * Describes a window as data, one memo inside a form, and ties the names in that description to
 * C++ members through the class record. The main window reaches the memo through the global
 * pointer and puts its lines there; the code here adds no behaviour of its own.
 */
#include "app/kvr507readingsu1.h"

#include <string>

#include "app/kvr507u1.h"

TKVR507ReadingsF1* KVR507ReadingsF1 = nullptr;

namespace {

using namespace std::string_literals;

// A full piece is 1,048,576 bytes and its frame adds 4, so the longest reading comes to 1,048,580
// bytes.
const ui::FormDefinition kDefinition{
    .className = "TKVR507ReadingsF1",
    .name = "KVR507ReadingsF1",
    .properties =
        {
            {"Caption", "KVR507ReadingsF1"s},
            {"ClientRect", ui::TRect{.left = 421, .top = 115, .width = 503, .height = 288}},
            {"BorderIcons", ui::TBorderIcons{}},
            {"OnCreate", ui::HandlerName{"FormCreate"}},
        },
    .components =
        {
            {.className = "TMemo",
             .name = "meTmpDisplayFileRead",
             .place = {.left = 24, .top = 16, .width = 464, .height = 256},
             // The readings are its longest lines: a box that lays out more
             // shows them whole.
             .properties = {{"Lines", std::vector{"meTmpDisplayFileRead"s}},
                            {"LongestText", static_cast<int>(kvr507::kPieceSize)},
                            {"FrameLength", static_cast<int>(kvr507::kFrameLength)}}},
        },
};

}  // namespace

const ui::TFormClass& TKVR507ReadingsF1::ClassInfo() {
  static const ui::TFormClass info{
      .name = "TKVR507ReadingsF1",
      .create = ui::MakeZeroed<TKVR507ReadingsF1>,
      .handlers = {ui::Handler("FormCreate", &TKVR507ReadingsF1::FormCreate)},
      .fields = {ui::Field("meTmpDisplayFileRead", &TKVR507ReadingsF1::meTmpDisplayFileRead)},
      .definition = &kDefinition,
  };
  return info;
}

// Empty, yet OnCreate names it and ClassInfo registers it, so all three change together.
void TKVR507ReadingsF1::FormCreate(ui::TComponent*) {}
