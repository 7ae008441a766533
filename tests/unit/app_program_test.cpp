// The program in-process on the fake backend: the reader against real files,
// the cycles after each activation and the start-up without a data file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app_fake_program.h"
#include "ui/display_text.h"

namespace {

using app_testing::AboveHeader;
using app_testing::kErrorLine;
using app_testing::kHeader;
using Lines = std::vector<std::string>;

class ProgramTest : public testing::Test, protected app_testing::ProgramOnFakeBackend {
 protected:
  // The program's start-up, `beforeRun` at its end, then `whileRunning`
  // inside its message loop. Before Run returns, its windows are gone.
  void Run(
      const std::function<void()>& whileRunning, const std::function<void()>& beforeRun = [] {}) {
    app_testing::StartUp(app);
    beforeRun();
    backend.loop = [&] {
      whileRunning();
      folder.LetGo();
    };
    app.Run();
  }
  // The user clicks into the readings window, then back into the main one.
  void ActivateAgain() {
    backend.windows.at(1)->events.FocusArrived();
    backend.windows.at(0)->events.FocusArrived();
  }
  // What `count` calls of DoRead put on top of the box, oldest first, in a
  // box that shows every line whole.
  Lines ReadFramed(int count) {
    backend.windows.at(1)->memos.at(0)->layoutLimit = std::numeric_limits<std::size_t>::max();
    Lines read;
    for (int i = 0; i < count; ++i) {
      KVR507f1->DoRead();
      read.push_back(Box().front());
    }
    return read;
  }

  app_testing::ProgramFolder folder;
};

TEST_F(ProgramTest, StartUpShowsTheReadingsWindowFirstThenActivatesTheMainWindow) {
  folder.WriteDataFile("a\n");
  Run(
      [&] {
        EXPECT_EQ(Box(), kHeader);
        EXPECT_EQ(Count(), "laCyclesCount");
        EXPECT_EQ(backend.windows.at(0)->caption, "KVR507f1");
        EXPECT_FALSE(backend.windows.at(1)->systemMenu || backend.windows.at(1)->minimizeButton ||
                     backend.windows.at(1)->maximizeButton);
      },
      [&] { EXPECT_EQ(Box(), Lines{"meTmpDisplayFileRead"}); });
  // Each Show starts the bound of the wait for its activation report.
  EXPECT_EQ(std::vector(backend.log.begin(), backend.log.begin() + 8),
            (fake::Log{"CreateLabel", "CreateLabel", "Start 500", "CreateMemo", "Start 2000",
                       "Show KVR507ReadingsF1", "Start 2000", "Show KVR507f1"}));
  EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(ProgramTest, ReaderFramesEachLineThenGivesTheEmptyFrameAtTheEnd) {
  folder.WriteDataFile("a\r\nb\nc\rd");
  Run([&] {
    EXPECT_EQ(ReadFramed(6), (Lines{">>a<<", ">>b<<", ">>c<<", ">>d<<", ">><<", ">><<"}));
  });
}

// Lines up to 1 MiB come back whole; a longer one in pieces of 1 MiB, one
// per read, the last piece with the line's end.
TEST_F(ProgramTest, ReaderReturnsALongLineInPiecesOfOneMebibyte) {
  const std::size_t mebibyte = 1'048'576;
  folder.WriteDataFile(std::string(2 * mebibyte, 'p') + "end\r\n" + std::string(mebibyte, 'w') +
                       "\nnext\n");
  // A long framed line as its length and its ends, short enough to print.
  const auto summary = [](const std::string& framed) {
    if (framed.size() <= 16) return framed;
    return std::to_string(framed.size()) + " bytes " + framed.substr(0, 6) + "..." +
           framed.substr(framed.size() - 6);
  };
  const std::string size = "1048580 bytes ";
  Run([&] {
    Lines read = ReadFramed(6);
    for (std::string& framed : read) framed = summary(framed);
    EXPECT_EQ(read, (Lines{size + ">>pppp...pppp<<", size + ">>pppp...pppp<<", ">>end<<",
                           size + ">>wwww...wwww<<", ">>next<<", ">><<"}));
  });
}

// The readings are the longest lines the program puts into its box, which
// shows one whole up to the piece size or to what the box lays out, if less.
TEST_F(ProgramTest, TheReadingsBoxShowsAReadingWholeUpToWhatItLaysOut) {
  const struct {
    std::size_t layoutLimit;
    std::size_t wholeText;
  } cases[] = {{std::numeric_limits<std::size_t>::max(), 1'048'576}, {10'240, 10'240}};
  Run([&] {
    fake::Memo& box = *backend.windows.at(1)->memos.at(0);
    ui::TMemoLines& lines = KVR507ReadingsF1->meTmpDisplayFileRead->Lines;
    for (const auto& c : cases) {
      box.layoutLimit = c.layoutLimit;
      lines.Insert(0, ">>" + std::string(c.wholeText, 'w') + "<<");
      EXPECT_EQ(Box().front().size(), c.wholeText + 4) << c.layoutLimit;
      lines.Insert(0, ">>" + std::string(c.wholeText + 1, 'w') + "<<");
      EXPECT_TRUE(Box().front().ends_with(ui::kCutMarker)) << c.layoutLimit;
    }
  });
}

TEST_F(ProgramTest, SevenTicksReadAfterAnActivationTheEighthOnlyCounts) {
  folder.WriteDataFile("a\nb\nc\n");
  Run([&] {
    Tick();
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Box(), AboveHeader({">>a<<"}));
    Tick(6);
    EXPECT_EQ(Count(), "7");
    EXPECT_EQ(Box(), AboveHeader({">><<", ">><<", ">><<", ">><<", ">>c<<", ">>b<<", ">>a<<"}));
    const Lines afterSeven = Box();
    Tick();
    EXPECT_EQ(Count(), "8");
    EXPECT_EQ(Box(), afterSeven);
  });
}

TEST_F(ProgramTest, AnActivationStartsAFreshBatchWhereTheFileLeftOff) {
  folder.WriteDataFile("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10\n");
  Run([&] {
    Tick(57);
    ActivateAgain();
    EXPECT_EQ(Box(), kHeader);
    EXPECT_EQ(Count(), "57");
    Tick();
    EXPECT_EQ(Count(), "1");
    Tick(6);
    EXPECT_EQ(Box(), AboveHeader({">><<", ">><<", ">><<", ">><<", ">>L10<<", ">>L9<<", ">>L8<<"}));
  });
}

// The user clicks into the readings window and back into the main window
// while a batch still runs, the second click just as a tick falls due. The
// activation comes first: that tick reads into the new batch, and no line is
// read into the old one only to be cleared away unseen.
TEST_F(ProgramTest, AnActivationDueWithATickIsHandledBeforeIt) {
  folder.WriteDataFile("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10\n");
  Run([&] {
    backend.Elapse(1500);
    ASSERT_EQ(Box(), AboveHeader({">>L3<<", ">>L2<<", ">>L1<<"}));
    backend.Post(1800, [this] { backend.windows.at(1)->events.FocusArrived(); });
    backend.Post(2000, [this] { backend.windows.at(0)->events.FocusArrived(); });
    backend.Elapse(500);
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Box(), AboveHeader({">>L4<<"}));
    backend.Elapse(3000);
    EXPECT_EQ(Box(),
              AboveHeader({">>L10<<", ">>L9<<", ">>L8<<", ">>L7<<", ">>L6<<", ">>L5<<", ">>L4<<"}));
  });
}

TEST_F(ProgramTest, FocusBackFromAnotherProgramLeavesCounterAndBoxAsTheyWere) {
  folder.WriteDataFile("a\nb\n");
  Run([&] {
    Tick(2);
    backend.windows.at(0)->events.FocusArrived();
    Tick();
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(Box(), AboveHeader({">><<", ">>b<<", ">>a<<"}));
  });
}

TEST_F(ProgramTest, TypedTextStaysBelowLaterLinesUntilTheNextActivation) {
  folder.WriteDataFile("x\xE9y\n");
  Run([&] {
    backend.windows.at(1)->memos.at(0)->text = "typed\n---";
    Tick();
    EXPECT_EQ(Box(), (Lines{">>x?y<<", "typed", "---"}));
    ActivateAgain();
    EXPECT_EQ(Box(), kHeader);
  });
}

TEST_F(ProgramTest, CounterWrapsToTheSmallestValueAndThenReads) {
  folder.WriteDataFile("a\n");
  Run([&] {
    KVR507f1->liCyclesCount = INT32_MAX;
    Tick();
    EXPECT_EQ(KVR507f1->liCyclesCount, INT32_MIN);
    EXPECT_EQ(Count(), "-2147483648");
    EXPECT_EQ(Box(), AboveHeader({">>a<<"}));
  });
}

TEST_F(ProgramTest, MissingDataFileIsReportedAndEveryReadThenFails) {
  backend.programFilePath = "/somewhere/else/renamed-kvr507";
  backend.answerBox = [this](const fake::ErrorBox&) {
    Tick(3);  // the box's own loop delivers ticks before the readings window exists
    return ui::native::ErrorBoxAnswer::Ok;
  };
  Run([&] {
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].caption, "renamed-kvr507");
    EXPECT_EQ(backend.boxes[0].text,
              "File not found.\r\rPress OK to ignore and risk data corruption.\r"
              "Press Cancel to kill the program.");
    EXPECT_EQ(Count(), "laCyclesCount") << "ticks before the readings window are left out";
    EXPECT_EQ(Box(), kHeader);

    const TDataFileRecord record = KVR507f1->udrReadLineOfData(KVR507f1->dfDtLg);
    EXPECT_EQ(record.wErr, 999);
    EXPECT_EQ(record.sRec, ">><<");
    Tick(8);
    EXPECT_EQ(Box(), AboveHeader(Lines(7, kErrorLine)));
  });
}

TEST_F(ProgramTest, CancelAtTheMissingDataFileEndsTheProgramBeforeAnyWindowShows) {
  EXPECT_EXIT(
      {
        backend.answerBox = [](const fake::ErrorBox&) { return ui::native::ErrorBoxAnswer::Other; };
        app_testing::StartUp(app);
        std::abort();
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
