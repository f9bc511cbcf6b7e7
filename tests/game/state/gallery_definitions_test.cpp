// The definition files of the CG gallery, the music library and the scene library: their line
// rules, their conditions, the fatal stops of a malformed line and the completion total.
#include "game/state/gallery_definitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "tests/support/scenario_compile.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Checks how definition text becomes gallery entries, from lines given directly to the parser up
// to whole files read out of a packed System.dat. Conditions are evaluated against the
// process-wide play and system records while the text is parsed, so a test sets its variables
// first and the fixture clears both records before and after each test. Malformed text and missing
// files end in a recorded failure whose file code and line are compared with the table of the kind
// of file being read. The completion text is tested apart, as it needs no folder or records.
class GalleryDefinitionsTest : public testing::Test {
 protected:
  GalleryDefinitionsTest() {
    folder.WriteFile("UserData/.keep", "");
    LivePlayData().Clear();
    SystemData().Clear();
  }
  ~GalleryDefinitionsTest() override {
    LivePlayData().Clear();
    SystemData().Clear();
  }

  static std::vector<CGalleryDefinition> Parse(const std::string& text) {
    return ParseGalleryDefinitions(text, kCGDefinitionCodes, CFilePath("System\\CG.def"));
  }
  // Packs the file as the one entry of System.dat, as the game's files are read.
  void WriteSystemArchive(const std::string& name, const std::string& text) {
    folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                    {{name, std::vector<uint8_t>(text.begin(), text.end())}}));
    // A test may write System.dat several times, so the index remembered from the archive before
    // must be dropped after the new one is written.
    ClearPackIndexCaches();
  }

  CTempGameFolder folder;
};

TEST_F(GalleryDefinitionsTest, EntryLinesGiveFourFieldsAndCommentsAndDirectivesAreSkipped) {
  // The first entry's condition reads $1 during the parse, so the value has to be there before.
  SystemData().GetInts()[1] = 1;
  // Quotes keep commas and blanks inside one field. A bare field ends at the first blank or comma,
  // so "Second trailing, words ignored" gives just "Second", and what follows the fourth field on
  // its line is dropped. The last entry has no line end and must still count.
  const std::string text =
      "// the gallery\r\n"
      "\r\n"
      "   \t\r\n"
      "# a directive, skipped\r\n"
      "\"$1 == 1\", \"cg/a.png, cg/b.png\", \"cg/a_t.png\", \"First <B>one</B>\"\r\n"
      "/* a comment\r\n"
      "over two lines */\r\n"
      "0,\"cg/c.png\",\"cg/c_t.png\",Second trailing, words ignored\r\n"
      "1 , 12 , thumb , 7 // a comment after the entry";
  const std::vector<CGalleryDefinition> entries = Parse(text);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].unlocked);
  EXPECT_EQ(entries[0].target, "cg/a.png, cg/b.png");
  EXPECT_EQ(entries[0].thumbnail, "cg/a_t.png");
  EXPECT_EQ(entries[0].comment, "First <B>one</B>");
  EXPECT_FALSE(entries[1].unlocked);
  EXPECT_EQ(entries[1].target, "cg/c.png");
  EXPECT_EQ(entries[1].comment, "Second");
  EXPECT_TRUE(entries[2].unlocked);
  EXPECT_EQ(entries[2].target, "12");
  EXPECT_EQ(entries[2].comment, "7");
}

TEST_F(GalleryDefinitionsTest, ConditionsReadPlayAndSystemVariablesWhenTheFileIsRead) {
  LivePlayData().GetInts()[2] = 5;
  const std::vector<CGalleryDefinition> entries =
      Parse("\"@2 > 4\",p,t,c\r\n\"@2 > 5\",p,t,c\r\n\"$3\",p,t,c\r\nother,p,t,c\r\n");
  // With @2 at 5 the first condition holds and the second does not. $3 was cleared to 0, and
  // "other" is an unknown name that reads 0, so both leave their entry locked without an error.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0].unlocked);
  EXPECT_FALSE(entries[1].unlocked);
  EXPECT_FALSE(entries[2].unlocked);
  EXPECT_FALSE(entries[3].unlocked);
}

TEST_F(GalleryDefinitionsTest, EmptyAndBlankFilesHoldNoEntries) {
  // The last text opens a comment that never closes; it runs to the end of the file and is no
  // fault.
  for (const char* text : {"", "\r\n\r\n", "// nothing\r\n#\r\n", "/* open to the end"}) {
    EXPECT_TRUE(Parse(text).empty()) << text;
  }
}

// Each missing token stops at its own line, with each file's own code and lines.
TEST_F(GalleryDefinitionsTest, AMissingTokenOrCommaStopsAtItsLine) {
  struct Case {
    const char* text;
    int token;
  };
  // The token numbers run along the line: 0 condition, 1 comma, 2 target, 3 comma, 4 thumbnail, 5
  // comma, 6 comment. The last case shows that a missing comment is not looked for on the next
  // line, where the "2" would otherwise be taken for it.
  const Case cases[] = {
      {"\"unclosed,p,t,c\r\n", 0}, {"1 p,t,c\r\n", 1},        {"1,\r\n", 2}, {"1,p;t,c\r\n", 3},
      {"1,p,\"open\r\n", 4},        {"1,p,t\r\n", 5},          {"1,p,t,", 6}, {"1,p,t,\r\n2,p,t,c\r\n", 6},
  };
  for (const CGalleryDefinitionCodes* codes : {&kCGDefinitionCodes, &kMusicDefinitionCodes, &kSceneDefinitionCodes}) {
    for (const Case& c : cases) {
      const test::CScenarioFailure failure =
          test::CatchScenarioFailure([&] { ParseGalleryDefinitions(c.text, *codes, CFilePath("System\\CG.def")); });
      EXPECT_EQ(failure.boxes, 1u) << c.text;
      EXPECT_EQ(failure.caption, "Internal Error") << c.text;
      EXPECT_EQ(failure.fileCode, codes->fileCode) << c.text;
      EXPECT_EQ(failure.line, codes->tokenLines[c.token]) << c.text;
    }
  }
  // The loop compares the parser with the tables themselves and would pass with a wrong number in
  // them; these three values pin one entry of each table.
  EXPECT_EQ(kCGDefinitionCodes.tokenLines[6], 317);
  EXPECT_EQ(kMusicDefinitionCodes.tokenLines[0], 393);
  EXPECT_EQ(kSceneDefinitionCodes.tokenLines[3], 484);
}

TEST_F(GalleryDefinitionsTest, TheFilesComeFromTheArchivesOnly) {
  // The file lies loose at the very path that is asked for, and an archive without that entry
  // exists too, so a reader that fell back to the disk would succeed here and fail the test.
  folder.WriteFile("System/CG.def", "1,\"a.png\",\"t.png\",loose\r\n");
  WriteSystemArchive("Other.def", "1,a,b,c\r\n");
  struct Case {
    std::function<void()> read;
    int fileCode;
    int line;
  };
  const Case cases[] = {
      {[] { ReadCGDefinitions(CFilePath("System/CG.def")); }, 30006, 283},
      {[] { ReadMusicDefinitions(CFilePath("System/Music.def")); }, 30020, 370},
      {[] { ReadSceneDefinitions(CFilePath("System/Scene.def")); }, 30026, 458},
  };
  for (const Case& c : cases) {
    const test::CScenarioFailure failure = test::CatchScenarioFailure(c.read);
    EXPECT_EQ(failure.boxes, 1u);
    // A file that cannot be read is a "Load Error", unlike the "Internal Error" of a malformed
    // line.
    EXPECT_EQ(failure.caption, "Load Error");
    EXPECT_EQ(failure.fileCode, c.fileCode);
    EXPECT_EQ(failure.line, c.line);
  }
}

TEST_F(GalleryDefinitionsTest, EachFileFillsItsOwnEntries) {
  // The folder in the path picks the archive: "System/CG.def" is the entry "CG.def" of System.dat.
  // Each later write replaces that archive, so just one definition file exists at a time.
  WriteSystemArchive("CG.def", "1,\"cg/a.png,cg/b.png\",\"cg/t.png\",Dawn\r\n0,\"cg/c.png\",\"cg/u.png\",Dusk\r\n");
  const std::vector<CCGEntry> pictures = ReadCGDefinitions(CFilePath("System/CG.def"));
  ASSERT_EQ(pictures.size(), 2u);
  // The picture list stays one string, comma included, while the music and scene targets are file
  // paths and are compared with Equals.
  EXPECT_EQ(pictures[0].target, "cg/a.png,cg/b.png");
  EXPECT_FALSE(pictures[1].unlocked);
  WriteSystemArchive("Music.def", "1,\"bgm/one.ogg\",\"cg/t.png\",\"Track one\"\r\n");
  const std::vector<CMusicEntry> tracks = ReadMusicDefinitions(CFilePath("System/Music.def"));
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_TRUE(tracks[0].target.Equals(CFilePath("bgm/one.ogg")));
  EXPECT_EQ(tracks[0].comment, "Track one");
  WriteSystemArchive("Scene.def", "1,\"sc/ch1.txt\",\"cg/t.png\",Morning\r\n");
  const std::vector<CSceneEntry> scenes = ReadSceneDefinitions(CFilePath("System/Scene.def"));
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_TRUE(scenes[0].target.Equals(CFilePath("sc/ch1.txt")));
  EXPECT_EQ(scenes[0].comment, "Morning");
}

TEST(GalleryCompletionTextTest, ThePercentageIsCutAndNoEntriesReadZero) {
  struct Case {
    int unlocked;
    int count;
    const char* total;
  };
  // 2 of 3 is 66.6 and is cut to 66, not rounded to 67. 29 of 100 guards the arithmetic: 0.29 *
  // 100 in doubles is slightly below 29 and would be cut to 28. With 0 entries there is nothing to
  // divide by, and the text still reads 0%.
  const Case cases[] = {{1, 2, "50%(1/2)"}, {3, 4, "75%(3/4)"},    {2, 3, "66%(2/3)"},
                        {29, 100, "29%(29/100)"}, {0, 0, "0%(0/0)"}, {5, 5, "100%(5/5)"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCompletionText(c.unlocked, c.count),
              std::string("<FONT size=12 face='G' color='RGB(23,30,138)'>") + c.total);
  }
}

}  // namespace
}  // namespace kvq
