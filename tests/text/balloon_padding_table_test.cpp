/*
 * Loads balloon paddings from a definition packed in an archive and checks what each shape then
 * finds in the table, or which error box appears. Load writes the archive, drops the cached pack
 * indexes and runs the loader; Of then looks a shape up by its code. The table is shared by the
 * whole process, so the fixture empties it after each test.
 */
#include "text/balloon_padding_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "text/balloon_shape_table.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

const CFilePath kPaddingDef("System/BalloonPadding.def");

std::string CodeLine(int line) {
  return "QD47PX-1.0-20011-" + std::to_string(line) + " ";
}

class BalloonPaddingTest : public testing::Test {
 protected:
  // Reset before and after, so that error state neither enters from an earlier test nor leaks into
  // the next.
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override {
    CBalloonPaddingTable::Get().Clear();
    ResetErrorBoxFlags();
  }

  void Load(const std::string& text) const {
    m_folder.WriteFile("System.dat",
                       BuildPackArchive(kPackFormatV5, "System.dat",
                                        {{"BalloonPadding.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    // Must come between writing and loading: a test may load twice, and an index cached from the
    // previous archive would no longer fit the new one.
    ClearPackIndexCaches();
    LoadBalloonPadding(kPaddingDef);
  }

  static const BalloonPadding* Of(const char* shape) {
    return CBalloonPaddingTable::Get().Find(BalloonShapeCodeFromName(shape));
  }

  CTempGameFolder m_folder;
};

TEST_F(BalloonPaddingTest, PatternsGiveTheirShapesFourNumbers) {
  CRecordedMessageBoxes boxes;
  // PolyRect matches both "*Rect" and "Poly*", so it shows the later entry winning with -3, 5, 6,
  // 7. The text also covers signs, a line break inside an entry, entries with no separator between
  // them, and a pattern that fits no shape, which is no error.
  Load("// paddings\r\n\"*Rect, Octagon\", 4, 4, 2, 2\r\n"
       "/* later entries win */ \"Poly*\" , -3,+5 ,\r\n 6, 7 \"Urchin\",1,2,3,4 \"Nothing*\", 9, 9, 9, 9");
  EXPECT_TRUE(boxes.GetBoxes().empty());
  struct Case {
    const char* shape;
    BalloonPadding padding;
  };
  const Case cases[] = {{"Rectangle", {0, 0, 0, 0}},  // "*Rect" needs the name to end so
                        {"AngleRect", {4, 4, 2, 2}},
                        {"RoundRect", {4, 4, 2, 2}},
                        {"Octagon", {4, 4, 2, 2}},
                        {"PolyRect", {-3, 5, 6, 7}},
                        {"Polygon", {-3, 5, 6, 7}},
                        {"Urchin", {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    const BalloonPadding* padding = Of(c.shape);
    // All zeros in a case stands for no entry at all, so a null result is expected rather than a
    // padding of zeros.
    if (c.padding == BalloonPadding{}) {
      EXPECT_EQ(padding, nullptr) << c.shape;
      continue;
    }
    ASSERT_NE(padding, nullptr) << c.shape;
    EXPECT_EQ(*padding, c.padding) << c.shape;
  }
  EXPECT_EQ(Of("Ellipse"), nullptr);
}

TEST_F(BalloonPaddingTest, EachLoadStartsEmpty) {
  Load("\"Ellipse\", 1, 1, 1, 1");
  ASSERT_NE(Of("Ellipse"), nullptr);
  Load("// only a comment\r\n");
  EXPECT_TRUE(CBalloonPaddingTable::Get().IsEmpty());
  Load("");
  EXPECT_TRUE(CBalloonPaddingTable::Get().IsEmpty());
}

TEST_F(BalloonPaddingTest, AFileThatCannotBeReadLeavesTheTableEmpty) {
  // Filling the table first makes the final check prove that a failed load clears it.
  Load("\"Ellipse\", 1, 1, 1, 1");
  CRecordedMessageBoxes boxes(IDYES);
  // Unlike a syntax error, a missing file shows its box without throwing.
  LoadBalloonPadding(CFilePath("System/Missing.def"));
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(39)), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_TRUE(CBalloonPaddingTable::Get().IsEmpty());
}

// The load's own Script Error box only follows from the first: one mistake, one box.
TEST_F(BalloonPaddingTest, SyntaxErrorsShowTheirLineInOneBox) {
  struct Case {
    const char* text;
    int line;
  };
  // The numbers tell which check of the loader failed, not a line of the text, which has two at
  // most. An unclosed quote, a bare word and a leading number all end at 75. In the last case the
  // first entry is complete and the second runs out after three numbers, giving 96 just as a lone
  // short entry does.
  const Case cases[] = {
      {"\"Ellipse\r\n\", 1, 2, 3, 4", 73}, {"\"Ellipse, 1, 2, 3, 4", 75},   {"Ellipse, 1, 2, 3, 4", 75},
      {"12, 1, 2, 3, 4", 75},
      {"\"Ellipse\" 1, 2, 3, 4", 77},     {"\"Ellipse\", 1.5, 2, 3, 4", 84}, {"\"Ellipse\", 1 2, 3, 4", 86},
      {"\"Ellipse\", 1, 10%, 3, 4", 89},  {"\"Ellipse\", 1, 2 3, 4", 91},    {"\"Ellipse\", 1, 2, \"3\", 4", 94},
      {"\"Ellipse\", 1, 2, 3", 96},       {"\"Ellipse\", 1, 2, 3, 4.0", 99}, {"\"A\",1,2,3,4 \"B\",1,2,3", 96},
  };
  for (const Case& c : cases) {
    // A new recorder for each case keeps the count of one from including earlier boxes.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Load(c.text), CException_Internal) << c.text;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.text;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error") << c.text;
    EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(c.line)), std::string::npos)
        << c.text << ": " << boxes.GetBoxes()[0].text;
  }
}

}  // namespace
}  // namespace kvq
