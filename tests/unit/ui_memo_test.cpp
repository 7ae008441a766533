// The lines of a text box act on whatever it holds, typed text included.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ui_core_fixture.h"

namespace {

class MemoTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    app.Initialize();
    app.CreateForm(first);
    box = backend.windows.at(0)->memos.at(0);
  }
  fake::Memo* box = nullptr;
};

TEST_F(MemoTest, InsertPutsTheLineInFrontOfTypedText) {
  box->text = "typed\nby hand";
  first->meText->Lines.Insert(0, ">>a<<");
  EXPECT_EQ(box->text, ">>a<<\ntyped\nby hand");
  first->meText->Lines.Insert(3, "last");
  EXPECT_EQ(box->text, ">>a<<\ntyped\nby hand\nlast");
  EXPECT_THROW(first->meText->Lines.Insert(5, "x"), std::out_of_range);
  EXPECT_THROW(first->meText->Lines.Insert(-1, "x"), std::out_of_range);
}

TEST_F(MemoTest, AfterClearTheFirstInsertLeavesExactlyOneLine) {
  box->text = "typed";
  first->meText->Lines.Clear();
  EXPECT_EQ(box->text, "");
  first->meText->Lines.Insert(0, "This memo lets us see the");
  EXPECT_EQ(box->text, "This memo lets us see the");
  first->meText->Lines.Insert(0, "---");
  EXPECT_EQ(box->text, "---\nThis memo lets us see the");
}

TEST_F(MemoTest, InsertedBytesAreShownByTheDisplayRule) {
  first->meText->Lines.Clear();
  first->meText->Lines.Insert(0, "a\xE9z");
  EXPECT_EQ(box->text, "a?z");
}

}  // namespace
