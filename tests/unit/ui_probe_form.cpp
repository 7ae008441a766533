/*
 * Supplies two window classes for the core tests, one with a full definition and one with none.
 * The definition names its handlers and components as text, and the tables in ClassInfo tie those
 * names to methods and pointer members of the class. Each handler first writes a log entry and
 * then calls the hook a test may have set, so the entry stands even when the hook throws. The log
 * and the hooks are globals shared by every probe window, which is why the fixture resets them
 * before each test.
 */
#include "ui_probe_form.h"

#include <string>

namespace {

using namespace std::string_literals;

// The clock comes first, so a start while the definition is still being
// read would show in the log before the other controls are made.
const ui::FormDefinition kProbeDefinition{
    .className = "TProbeF1",
    .name = "ProbeF1",
    .properties =
        {
            {"Caption", "Probe"s},
            {"ClientRect", ui::TRect{.left = 1, .top = 2, .width = 30, .height = 40}},
            {"OnCreate", ui::HandlerName{"FormCreate"}},
            {"OnActivate", ui::HandlerName{"FormActivate"}},
        },
    .components =
        {
            {.className = "TTimer",
             .name = "tiClock",
             .place = {},
             .properties = {{"Interval", 250}, {"OnTimer", ui::HandlerName{"tiClockTimer"}}}},
            {.className = "TLabel",
             .name = "laText",
             .place = {.left = 5, .top = 6, .width = 7, .height = 8},
             .properties = {{"Caption", "laText"s}}},
            {.className = "TMemo",
             .name = "meText",
             .place = {.left = 9, .top = 10, .width = 11, .height = 12},
             .properties = {{"Lines", std::vector{"first"s, "second"s}}}},
        },
};

// Entries are dropped while no log is set, as after the fixture's TearDown, when the application
// still exists.
void Write(const std::string& entry) {
  if (probe::log != nullptr) probe::log->push_back(entry);
}

}  // namespace

const ui::TFormClass& TProbeF1::ClassInfo() {
  // Built on the first call and kept, so the returned reference stays valid. The strings must
  // match those in kProbeDefinition: "tiClockTimer" there leads to the method here.
  static const ui::TFormClass info{
      .name = "TProbeF1",
      .create = ui::MakeZeroed<TProbeF1>,
      .handlers =
          {
              ui::Handler("FormCreate", &TProbeF1::FormCreate),
              ui::Handler("FormActivate", &TProbeF1::FormActivate),
              ui::Handler("tiClockTimer", &TProbeF1::tiClockTimer),
          },
      .fields =
          {
              ui::Field("tiClock", &TProbeF1::tiClock),
              ui::Field("laText", &TProbeF1::laText),
              ui::Field("meText", &TProbeF1::meText),
          },
      .definition = &kProbeDefinition,
  };
  return info;
}

void TProbeF1::FormCreate(ui::TComponent* Sender) {
  Write("OnCreate " + std::string(Sender == this ? "self" : "other"));
  if (probe::onCreate) probe::onCreate(*this);
}

void TProbeF1::FormActivate(ui::TComponent* Sender) {
  Write("OnActivate " + std::string(Sender == this ? "self" : "other"));
  if (probe::onActivate) probe::onActivate(*this);
}

// The Sender is the timer, not the window, so it is compared with this window's own tiClock.
void TProbeF1::tiClockTimer(ui::TComponent* Sender) {
  Write("OnTimer " + std::string(Sender == tiClock ? "clock" : "other"));
  if (probe::onTimer) probe::onTimer(*this);
}

const ui::TFormClass& TBareF1::ClassInfo() {
  // Without a definition, creation succeeds only where RequireDerivedFormResource is false.
  static const ui::TFormClass info{
      .name = "TBareF1",
      .create = ui::MakeZeroed<TBareF1>,
      .handlers = {},
      .fields = {},
      .definition = nullptr,
  };
  return info;
}
