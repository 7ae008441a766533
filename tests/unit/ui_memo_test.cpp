// The lines of a text box act on whatever it holds, typed text included.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "ui/display_text.h"
#include "ui_core_fixture.h"

namespace {

class MemoTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    app.Initialize();
    app.CreateForm(first);
    box = backend.windows.at(0)->memos.at(0);
    box->edits.clear();
  }
  ui::TMemoLines& lines() { return first->meText->Lines; }
  fake::Memo* box = nullptr;
};

TEST_F(MemoTest, InsertPutsTheLineInFrontOfTypedTextOneLineAtATime) {
  box->text = "typed\nby hand";
  lines().Insert(0, ">>a<<");
  EXPECT_EQ(box->text, ">>a<<\ntyped\nby hand");
  lines().Insert(3, "last");
  EXPECT_EQ(box->text, ">>a<<\ntyped\nby hand\nlast");
  EXPECT_EQ(box->edits, (fake::Log{"InsertLine 0", "InsertLine 3"}));
}

// The box's limit, with the program's frame, holds for every way in; what
// fits stays whole.
TEST_F(MemoTest, ALineLongerThanTheBoxShowsIsCutWithTheMarker) {
  box->layoutLimit = 12;
  first->meText->SetLineShape(64, 4);
  box->text = "";
  const std::string marker(ui::kCutMarker);
  lines().Insert(0, "0123456789abcdef");
  lines().Insert(0, "0123456789abcdefg");
  EXPECT_EQ(box->text, "0123456789" + marker + "\n0123456789abcdef");
  lines().Assign({"short", std::string(40, 'x')});
  EXPECT_EQ(box->text, "short\n" + std::string(10, 'x') + marker);
}

// A box that lays out more than the program's longest text shows that text
// with its frame whole, and cuts only what is longer still.
TEST_F(MemoTest, ABoxOfMoreRoomThanTheProgramsLongestLineCutsAtThatLine) {
  box->layoutLimit = 1000;
  first->meText->SetLineShape(64, 4);
  box->text = "";
  const std::string whole(64 + 4, 'w');
  lines().Insert(0, whole);
  lines().Insert(0, whole + "x");
  EXPECT_EQ(box->text, std::string(62, 'w') + std::string(ui::kCutMarker) + "\n" + whole);
}

// Where the program states nothing, the box's own limit holds; a frame added
// to a box without a limit of its own leaves it without one.
TEST_F(MemoTest, WithoutTheProgramsLinesStatedTheBoxsOwnLimitHolds) {
  box->layoutLimit = 12;
  box->text = "";
  lines().Insert(0, std::string(12, 'a'));
  lines().Insert(0, std::string(13, 'b'));
  EXPECT_EQ(box->text, "bbbbbb" + std::string(ui::kCutMarker) + "\n" + std::string(12, 'a'));

  box->layoutLimit = std::numeric_limits<std::size_t>::max();
  first->meText->SetLineShape(std::numeric_limits<std::size_t>::max(), 4);
  lines().Assign({std::string(100'000, 'c')});
  EXPECT_EQ(box->text.size(), 100'000u);
}

TEST_F(MemoTest, AnIndexOutsideTheBoxThrowsAndChangesNothing) {
  struct Case {
    const char* text;
    int index;
  };
  for (const Case& c : {Case{"", 1}, Case{"", -1}, Case{"a\nb", 3}, Case{"a\nb", -1}}) {
    box->text = c.text;
    box->edits.clear();
    try {
      lines().Insert(c.index, "x");
      ADD_FAILURE() << "no exception for index " << c.index << " in " << c.text;
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(e.what(), "List index out of bounds (" + std::to_string(c.index) + ")");
    }
    EXPECT_EQ(box->text, c.text);
    EXPECT_EQ(box->edits, fake::Log{});
  }
}

TEST_F(MemoTest, ClearIsOneOperationAndLeavesNoLine) {
  box->text = "typed\nby hand";
  lines().Clear();
  EXPECT_EQ(box->text, "");
  EXPECT_EQ(box->edits, fake::Log{"SetText"});
  lines().Insert(0, "This memo lets us see the");
  EXPECT_EQ(box->text, "This memo lets us see the");
  lines().Insert(0, "---");
  EXPECT_EQ(box->text, "---\nThis memo lets us see the");
}

TEST_F(MemoTest, InsertedBytesAreShownByTheDisplayRule) {
  lines().Clear();
  lines().Insert(0, "a\xE9z");
  EXPECT_EQ(box->text, "a?z");
}

}  // namespace
