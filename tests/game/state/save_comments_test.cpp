/*
 * Packs short Save.def texts into a System.dat in a temporary folder, reads them through
 * ReadSaveComments, and checks the table it fills or the box and exception it ends in. The
 * SaveCommentErrorLines passed along sets the numbers a box shows and whether a faulty line is
 * fatal, so one text can be tried as several readers would see it. Error box flags and pack index
 * caches outlast a single read, so they are cleared between reads. The message box recorder must
 * exist before the read whose boxes it is to hold.
 */
#include "game/state/save_comments.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

const CFilePath kSaveDef("System/Save.def");
// A zero lets that fault in a line pass without a box, and the reader keeps what the line did
// give. The 718 at the end stays set, so a repeated label is fatal here too.
constexpr SaveCommentErrorLines kTakeAsItIs{30012, 688, 0, 0, 0, 0, 0, 718};

// The hyphen in front and the space behind make a search exact: "-30012-718 " is not found in a
// text that holds 130012 or 7180.
std::string CodeLine(int fileCode, int line) {
  return "-" + std::to_string(fileCode) + "-" + std::to_string(line) + " ";
}

class SaveCommentsTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override { ResetErrorBoxFlags(); }

  void Write(const std::string& text) const {
    // The archive holds Save.def as its single entry, which kSaveDef reaches as System/Save.def.
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Save.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    // One test may write System.dat many times, so an index kept from the previous archive must
    // not serve the next read.
    ClearPackIndexCaches();
  }

  SaveCommentTable Read(const std::string& text, const SaveCommentErrorLines& lines = kLoadScreenSaveCommentLines) {
    Write(text);
    // The table starts with an entry that no text holds, so a reader that added to the table
    // instead of replacing it would show up in the size checks and in the search for "stale".
    SaveCommentTable table{{"stale", {"stale", "old.png", "old"}}};
    ReadSaveComments(kSaveDef, lines, table);
    return table;
  }

  CTempGameFolder m_folder;
};

TEST_F(SaveCommentsTest, EachLineGivesItsLabelAPictureAndAComment) {
  CRecordedMessageBoxes boxes;
  // Four of the eight lines give entries. The remark lines and the empty one give none, bare
  // words, single quotes and numbers serve as well as double quotes, fields after the third are
  // dropped, and the last line needs no line break.
  const SaveCommentTable table = Read(
      "// the chapters\r\n"
      "\"ch1\", \"cg/ch1.png\", \"<B>Morning</B>\"\r\n"
      "# \"hidden\", \"x.png\", \"never read\"\r\n"
      "\r\n"
      "  /* a note */ \r\n"
      "\"Ch1\", \"\", \"\"\r\n"
      "word, 'pic', 12, \"extra\", more\r\n"
      "\"last\", \"l.png\", \"end\"");
  EXPECT_TRUE(boxes.GetBoxes().empty());
  ASSERT_EQ(table.size(), 4u);
  const CSaveComment* ch1 = FindSaveComment(table, "ch1");
  // A null here ends the test before the pointer is used below.
  ASSERT_NE(ch1, nullptr);
  EXPECT_EQ(ch1->picture, "cg/ch1.png");
  EXPECT_EQ(ch1->comment, "<B>Morning</B>");
  // Letter case tells labels apart, and an entry with nothing to show still counts.
  const CSaveComment* upper = FindSaveComment(table, "Ch1");
  ASSERT_NE(upper, nullptr);
  EXPECT_TRUE(upper->picture.empty() && upper->comment.empty());
  const CSaveComment* word = FindSaveComment(table, "word");
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->picture, "pic");
  EXPECT_EQ(word->comment, "12");
  ASSERT_NE(FindSaveComment(table, "last"), nullptr);
  EXPECT_EQ(FindSaveComment(table, "hidden"), nullptr);
  EXPECT_EQ(FindSaveComment(table, "stale"), nullptr);
  EXPECT_EQ(FindSaveComment(table, ""), nullptr);
}

TEST_F(SaveCommentsTest, FilesWithoutEntriesGiveAnEmptyTable) {
  // Nothing at all, line breaks alone, and remarks alone, one of them a block that runs over three
  // lines.
  for (const char* text : {"", "\r\n\r\n", "# only a remark\r\n// and a comment\r\n/* and\r\na block */\r\n"}) {
    CRecordedMessageBoxes boxes;
    EXPECT_TRUE(Read(text).empty()) << text;
    EXPECT_TRUE(boxes.GetBoxes().empty()) << text;
  }
}

TEST_F(SaveCommentsTest, FaultsEndTheProgramWithTheLineOfTheScreenThatRead) {
  struct Case {
    const char* text;
    int loadLine;
    int saveLine;
    std::string detail;  // under the box: the file's line and what it lacks
  };
  const std::string form = " (each line is \"LABEL\", \"PICTURE\", \"COMMENT\")";
  const Case cases[] = {
      {"\"unclosed\r\n", 619, 678,
       "System/Save.def:1: expected the label (a quoted text) to begin the line, found a quoted text broken by a tab or "
       "a line break" + form},
      {",\"a.png\",\"c\"\r\n", 620, 679,
       "System/Save.def:1: expected \",\" after the label \",\", found the text \"a.png\"" + form},
      {"\"a\"\r\n\"b\",\"p\",\"c\"\r\n", 620, 679,
       "System/Save.def:1: expected \",\" after the label \"a\", found the end of the line" + form},
      {"\"p\", \"p.png\", \"c\"\r\n// two\r\n\"a\" \"p\", \"c\"\r\n", 620, 679,
       "System/Save.def:3: expected \",\" after the label \"a\", found the text \"p\"" + form},
      {"\"a\",", 621, 680,
       "System/Save.def:1: expected the picture after the label \"a\", found the end of the file" + form},
      {"\"a\", \"p\"\r\n", 622, 681, "System/Save.def:1: expected \",\" after the picture, found the end of the line" + form},
      {"\"a\", \"p\",\r\n", 623, 682,
       "System/Save.def:1: expected the comment after the picture, found the end of the line" + form},
      {"\"a\", \"p\", \"unclosed\r\n", 623, 682,
       "System/Save.def:1: expected the comment after the picture, found a quoted text broken by a tab or a line break" +
           form},
      {"\"a\",\"p\",\"c\"\r\n\"b\",\"p\",\"c\"\r\n\"a\",\"q\",\"d\"\r\n", 627, 687,
       "System/Save.def:3: the label \"a\" has a line already (line 1): a label is given once"},
  };
  for (const Case& c : cases) {
    for (const SaveCommentErrorLines& lines : {kLoadScreenSaveCommentLines, kSaveScreenSaveCommentLines}) {
      // File code 30018 marks the load screen's set. The first case must then show "-30018-619 ",
      // while the save screen's set shows its own code with 678.
      const int line = lines.fileCode == 30018 ? c.loadLine : c.saveLine;
      // A fatal error came just before this in all runs but the first, and its flags must not
      // affect the one box expected now.
      ResetErrorBoxFlags();
      CRecordedMessageBoxes boxes;
      EXPECT_THROW(Read(c.text, lines), CException_Internal) << c.text;
      ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.text;
      EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error") << c.text;
      EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(lines.fileCode, line)), std::string::npos)
          << c.text << ": " << boxes.GetBoxes()[0].text;
      EXPECT_EQ(boxes.GetBoxes()[0].detail, c.detail) << c.text;
    }
  }
}

TEST_F(SaveCommentsTest, AMissingFileIsALoadError) {
  // The archive is there but holds only Other.def, so it is the search for the entry that fails.
  m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat", {{"Other.def", {'x'}}}));
  ClearPackIndexCaches();
  CRecordedMessageBoxes boxes(IDYES);
  SaveCommentTable table;
  EXPECT_THROW(ReadSaveComments(kSaveDef, kSaveScreenSaveCommentLines, table), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(30022, 658)), std::string::npos) << boxes.GetBoxes()[0].text;
}

TEST_F(SaveCommentsTest, AReaderThatTakesLinesAsTheyAreKeepsWhatTheyHold) {
  CRecordedMessageBoxes boxes;
  // Line "a" lacks its comment, "b" has a label alone, and "c" lacks the comma, so its "x" is not
  // taken as the picture. Each still makes an entry, which gives the size of 4 with "d".
  const SaveCommentTable table = Read("\"a\", \"p\"\r\n\"b\"\r\n\"c\" \"x\"\r\n\"d\",\"q\",\"r\"\r\n", kTakeAsItIs);
  EXPECT_TRUE(boxes.GetBoxes().empty());
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at("a").picture, "p");
  EXPECT_TRUE(table.at("a").comment.empty());
  EXPECT_TRUE(table.at("c").picture.empty());
  EXPECT_EQ(table.at("d").comment, "r");
  // A label given twice stays fatal even then: the game's data is wrong.
  EXPECT_THROW(Read("\"a\",\"p\",\"c\"\r\n\"a\"\r\n", kTakeAsItIs), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(30012, 718)), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_EQ(boxes.GetBoxes()[0].detail, "System/Save.def:2: the label \"a\" has a line already (line 1): a label is given once");
}

// Cut and garbled files end with a box or a table, never anything else.
TEST_F(SaveCommentsTest, CutAndGarbledFilesEndInATableOrOneBox) {
  const std::string good = "\"a\", \"p.png\", \"one\"\r\n/* x */ \"b\", \"\", \"two\" // y\r\n# z\r\n'c', d, 3\r\n";
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  // The cuts run from the empty text to the whole one, and about half of them also get one random
  // byte in a random place.
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    std::string text = good.substr(0, cut);
    if (!text.empty() && random() % 2 == 0) text[random() % text.size()] = static_cast<char>(random() % 256);
    ResetErrorBoxFlags();
    CRecordedMessageBoxes boxes;
    try {
      const SaveCommentTable table = Read(text);
      // The seed is printed because the bytes differ from run to run, and a failure can be
      // repeated only with it.
      EXPECT_TRUE(boxes.GetBoxes().empty()) << "seed " << seed << " cut " << cut;
      // The whole text holds three entries, a, b and c, so the limit leaves room for one more.
      EXPECT_LE(table.size(), 4u);
    } catch (const CException_Internal&) {
      EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "seed " << seed << " cut " << cut;
    }
  }
}

}  // namespace
}  // namespace kvq
