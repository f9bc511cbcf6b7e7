/*
 * Feeds small animation definitions to the loader, the text parser and the definition cache, and
 * checks the frames they give or the message box and exception they end in. Whole files come from
 * a pack archive that SetUp builds in a temporary game folder, while Parse hands text straight to
 * the parser; both routes find their pictures in that archive. Failures are told apart by the
 * error code and number in the first recorded box, so a recorder must exist before the failing
 * call runs.
 */
#include "scene/animation_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Definition files break their lines with CR LF.
std::string WithCrLf(const std::string& text) {
  // Puts a CR before each LF and looks at nothing else, so the text passed in must use bare LF; a
  // CR LF would come out as CR CR LF.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

test::Bytes FileBytes(const char* text) {
  const std::string file = WithCrLf(text);
  return test::Bytes(file.begin(), file.end());
}

// Pictures a.bmp, b.bmp and c.bmp and the definitions walk.txt and list.txt in anim.dat.
class AnimationDefinitionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The archive is written anew for each test. Its name without the extension is the first part
    // of the paths the tests use: walk.txt in anim.dat is loaded as anim\walk.txt.
    std::vector<CPackInputFile> files;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
      files.push_back({name, test::WriteBmp(test::BmpFromRows(40, 24, 0, {{0xFF0000}}))});
    }
    files.push_back({"walk.txt", FileBytes(kWalk)});
    files.push_back({"list.txt", FileBytes(kList)});
    files.push_back({"bad.txt", FileBytes("frames\n")});
    m_folder.WriteFile("anim.dat", BuildPackArchive(kPackFormatV5, "anim.dat", files));
  }

  static std::unique_ptr<CAnimationDefinition> Parse(const std::string& text) {
    // The second argument is the folder against which picture names are resolved: "a.bmp" in the
    // text becomes anim\a.bmp. A picture the archive does not hold ends the parse.
    return ParseAnimationDefinition(WithCrLf(text), "anim");
  }

  static constexpr char kWalk[] =
      "// two pictures and two actions\n"
      "image \"left\", \"a.bmp\", 16, 32\n"
      "image \"right\", \"b.bmp\", -4, 8\n"
      "action Walk, fps = 30, repeat = true {\n"
      "  wait 3\n"
      "  image \"left\"\n"
      "  image \"right\", flip_h = true, flip_v = false\n"
      "  wait 2\n"
      "  blank 1\n"
      "}\n"
      "action Stand { image \"left\", flip_v = true }\n";
  // The last picture name is in capitals although the entry is b.bmp, so the list loads only if
  // pack lookups ignore case.
  static constexpr char kList[] = "\"a.bmp\", 1, 2\n#Blank 2\n\"B.BMP\", 3, 4\n#Interval 2\n";

  CTempGameFolder m_folder;
};

TEST_F(AnimationDefinitionTest, StatementsNameImagesAndActions) {
  const auto definition = LoadAnimationDefinition(CFilePath("anim\\walk.txt"));
  const CAnimationImage* left = definition->GetImage("left");
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->path.Equals(CFilePath("anim\\a.bmp")));
  EXPECT_EQ(left->anchorX, 16);
  EXPECT_EQ(left->anchorY, 32);
  EXPECT_EQ(definition->GetImage("right")->anchorX, -4);
  EXPECT_EQ(definition->GetImage("none"), nullptr);

  const CAnimationAction* walk = definition->FindAction("Walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->repeat);
  // 1000 / 30 is 33.33, and the fraction is dropped, so the interval is exactly 33.0.
  EXPECT_EQ(walk->interval, 33.0);
  ASSERT_EQ(walk->GetFrameCount(), 8u);
  // A wait repeats the frame before it; with none before it yet, it adds blank frames instead.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(walk->frames[i].GetKind(), CAnimationFrame::kBlank) << i;
  EXPECT_EQ(walk->frames[3].GetImage(), "left");
  EXPECT_EQ(walk->frames[4].GetImage(), "right");
  EXPECT_TRUE(walk->frames[4].GetFlipH());
  // The copies made by wait keep the flip of the frame they repeat, not just its picture.
  for (size_t i = 5; i < 7; ++i) {
    EXPECT_EQ(walk->frames[i].GetImage(), "right") << i;
    EXPECT_TRUE(walk->frames[i].GetFlipH()) << i;
  }
  EXPECT_EQ(walk->frames[7].GetKind(), CAnimationFrame::kBlank);

  const CAnimationAction* stand = definition->FindAction("Stand");
  ASSERT_NE(stand, nullptr);
  EXPECT_FALSE(stand->repeat);
  EXPECT_EQ(stand->interval, 100.0);
  EXPECT_TRUE(stand->frames.at(0).GetFlipV());
  // Action names are case-sensitive, unlike the file names in the pack.
  EXPECT_FALSE(definition->HasAction("walk"));
}

TEST_F(AnimationDefinitionTest, BareListIsTheRepeatingActionMain) {
  const auto definition = LoadAnimationDefinition(CFilePath("anim\\list.txt"));
  const CAnimationAction* main = definition->FindAction("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->repeat);
  EXPECT_EQ(main->interval, 33.0);
  ASSERT_EQ(main->GetFrameCount(), 6u);
  EXPECT_EQ(main->frames[0].GetImage(), "@0000");
  EXPECT_EQ(main->frames[1].GetKind(), CAnimationFrame::kBlank);
  EXPECT_EQ(main->frames[2].GetKind(), CAnimationFrame::kBlank);
  // The generated name counts images, not frames: b.bmp stands at frame 3 but is the second image,
  // hence @0001.
  EXPECT_EQ(main->frames[3].GetImage(), "@0001");
  EXPECT_EQ(main->frames[5].GetImage(), "@0001");
  EXPECT_EQ(definition->GetImage("@0001")->anchorY, 4);
  // An interval before any picture waits with blank frames.
  EXPECT_EQ(Parse("#Interval 2")->FindAction("Main")->GetFrameCount(), 2u);
  // Statements may come first; the list ends the file.
  const auto mixed = Parse("image \"x\", \"c.bmp\", 0, 0\n\"a.bmp\", 0, 0");
  EXPECT_NE(mixed->GetImage("x"), nullptr);
  // The image statement already took number 0, so the first picture of the list is @0001. The
  // count runs over the whole definition, not over the list alone.
  EXPECT_NE(mixed->GetImage("@0001"), nullptr);
}

TEST_F(AnimationDefinitionTest, BadDefinitionsAreSyntaxErrors) {
  // The line is the number that follows the error code in the box text. Cases with the same number
  // are stopped at the same place, as interval = "5" and interval = 0 are at 148.
  struct Case {
    const char* text;
    int line;
  };
  // Two cases clash with a name the list makes itself: it opens an action Main, which must not
  // exist yet, and its first picture after one image statement is @0001, which that statement
  // already used. An fps of 1001 would leave no whole millisecond, as 1000 / 1001 is below 1.
  const std::vector<Case> cases = {
      {"frames", 70},
      {"image \"a\", \"a.bmp\", 0, 0\nimage \"a\", \"b.bmp\", 0, 0", 107},
      {"action \"Walk\" {}", 120},
      {"action A {}\naction A {}", 124},
      {"action A, interval 5 {}", 143},
      {"action A, interval = \"5\" {}", 148},
      {"action A, interval = 0 {}", 148},
      {"action A, fps = 0 {}", 155},
      {"action A, fps = -30 {}", 155},
      {"action A, fps = 1001 {}", 155},
      {"action A, repeat = 1 {}", 161},
      {"action A, speed = 1 {}", 165},
      {"action A, 5 = 1 {}", 170},
      {"action A blank 1 }", 177},
      {"action A { blank 1", 182},
      {"action A { dance 1 }", 197},
      {"action A { blank \"1\" }", 197},
      {"action A { 5 }", 201},
      {"image \"a\", \"a.bmp\", 0, 0\naction A { image \"a\", flip_h true }", 229},
      {"image \"a\", \"a.bmp\", 0, 0\naction A { image \"a\", flip_h = 1 }", 233},
      {"image \"a\", \"a.bmp\", 0, 0\naction A { image \"a\", flip_v = 1 }", 238},
      {"image \"a\", \"a.bmp\", 0, 0\naction A { image \"a\", mirror = true }", 242},
      {"image \"a\", \"a.bmp\", 0, 0\naction A { image \"a\", 1 = true }", 247},
      {"action A { image \"a\" }", 253},
      {"action Main {}\n\"a.bmp\", 0, 0", 337},
      {"image \"@0001\", \"a.bmp\", 0, 0\n\"b.bmp\", 0, 0", 384},
      {"\"a.bmp\", 0, 0\n# 5", 406},
      {"\"a.bmp\", 0, 0\n#Wait 5", 454},
      {"#Blank \"1\"", 454},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that box 0 belongs to this case and not to an earlier one.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Parse(c.text), CException_Internal) << c.text;
    ASSERT_FALSE(boxes.GetBoxes().empty()) << c.text;
    const CRecordedMessageBoxes::Box& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, "Pavane - Sintax Error") << c.text;
    EXPECT_NE(box.text.find("-20545-" + std::to_string(c.line) + " "), std::string::npos) << c.text << "\n" << box.text;
  }
}

// Counts and intervals are taken as written: a count of 0 or below adds nothing, a long run
// is no mistake, and a negative interval is left to the player.
TEST_F(AnimationDefinitionTest, CountsAndIntervalsAreTakenAsWritten) {
  struct Case {
    const char* text;
    const char* action;
    size_t frames;
    double interval;
  };
  // A wait after blanks repeats a blank frame: 20000 + 90000 = 110000. The bare list keeps its
  // interval of 33.0 beside #Interval -3, since that line adds frames and does not set the time
  // between them.
  const std::vector<Case> cases = {
      {"action A { blank -1 }", "A", 0, 100.0},
      {"action A { blank 1 wait -5 }", "A", 1, 100.0},
      {"action A { blank 20000 wait 90000 }", "A", 110000, 100.0},
      {"action A, interval = -20 { blank 2 }", "A", 2, -20.0},
      {"#Blank 20000\n#Interval -3", "Main", 20000, 33.0},
      {"#Blank -1", "Main", 0, 33.0},
  };
  for (const Case& c : cases) {
    const auto definition = Parse(c.text);
    const CAnimationAction* action = definition->FindAction(c.action);
    ASSERT_NE(action, nullptr) << c.text;
    EXPECT_EQ(action->GetFrameCount(), c.frames) << c.text;
    EXPECT_EQ(action->interval, c.interval) << c.text;
  }
}

// Frames no machine could hold end the parse with the box of a failed parse, before any is
// made; a copied frame costs its picture name too.
TEST_F(AnimationDefinitionTest, FramesBeyondMemoryAreAFailedParse) {
  // Each copied frame carries the 2000-character name, so wait 1000000 would need about
  // 2,000,000,000 bytes for the names alone.
  const std::string longName(2000, 'n');
  const std::string texts[] = {
      "action A { blank 2000000000 }",
      "#Blank 2147483647",
      "image \"" + longName + "\", \"a.bmp\", 0, 0\naction A { image \"" + longName + "\" wait 1000000 }",
  };
  for (const std::string& text : texts) {
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Parse(text), CException_Internal) << text.substr(0, 40);
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Script Error");
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20545-83 "), std::string::npos) << boxes.GetBoxes()[0].text;
  }
}

TEST_F(AnimationDefinitionTest, ValueListFaultsAreTheValueReadersErrors) {
  // A missing comma, a missing last value and a string where a number belongs. The code expected
  // is 20517, not the 20545 of the other parse errors.
  for (const char* text : {"image \"a\" \"a.bmp\", 0, 0", "image \"a\", \"a.bmp\", 0", "\"a.bmp\", \"0\", 0"}) {
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Parse(text), CException_Internal) << text;
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20517-"), std::string::npos) << text;
  }
}

TEST_F(AnimationDefinitionTest, MissingFilesAreLoadErrors) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int line;
  };
  const std::vector<Case> cases = {
      {"definition", [] { LoadAnimationDefinition(CFilePath("anim\\none.txt")); }, 48},
      {"named picture", [] { Parse("image \"a\", \"none.bmp\", 0, 0"); }, 103},
      {"listed picture", [] { Parse("\"none.bmp\", 0, 0"); }, 379},
  };
  for (const Case& c : cases) {
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(c.run(), CException) << c.what;
    ASSERT_FALSE(boxes.GetBoxes().empty()) << c.what;
    EXPECT_NE(boxes.GetBoxes()[0].caption.find("Load Error"), std::string::npos) << c.what;
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20545-" + std::to_string(c.line) + " "), std::string::npos)
        << c.what << "\n"
        << boxes.GetBoxes()[0].text;
  }
}

// The box of the mistake stays the only one: the "Script Error" box (line 83) that a failure while
// parsing becomes adds nothing to a box already shown, and the cache keeps no half-made entry.
TEST_F(AnimationDefinitionTest, AFailedParseShowsOneBoxAndLeavesNoCacheEntry) {
  CAnimationDefinitionCache cache;
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(cache.Acquire(CFilePath("anim\\bad.txt")), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20545-70 "), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_EQ(cache.GetCount(CFilePath("anim\\bad.txt")), -1);
}

TEST_F(AnimationDefinitionTest, CacheSharesAndKeepsDefinitionsUntilPurged) {
  CAnimationDefinitionCache cache;
  const CAnimationDefinition& first = cache.Acquire(CFilePath("anim\\walk.txt"));
  // Case and the kind of slash do not matter to the key, so this is a second use of the same entry
  // and raises its count to 2.
  const CAnimationDefinition& second = cache.Acquire(CFilePath("ANIM/WALK.TXT"));
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(cache.GetCount(CFilePath("anim\\walk.txt")), 2);
  cache.Release(CFilePath("anim\\walk.txt"));
  cache.Release(CFilePath("anim\\walk.txt"));
  EXPECT_EQ(cache.GetCount(CFilePath("anim\\walk.txt")), 0);
  // A count of 0 does not drop the definition: the next Acquire returns the same object.
  EXPECT_EQ(&cache.Acquire(CFilePath("anim\\walk.txt")), &first);
  cache.Release(CFilePath("anim\\walk.txt"));
  // Runs with the count back at 0 and removes the entry. The references first and second are not
  // used from here on, as the cache that gave them out has dropped their entry.
  cache.Purge();
  EXPECT_EQ(cache.GetCount(CFilePath("anim\\walk.txt")), -1);

  // Releasing a path with no entry and releasing one whose count is already 0 are separate errors,
  // 52 and 58. The second leaves the count at 0; -1 would mean no entry.
  ExpectInternalError([&] { cache.Release(CFilePath("anim\\list.txt")); }, 20547, 52);
  cache.Acquire(CFilePath("anim\\list.txt"));
  cache.Release(CFilePath("anim\\list.txt"));
  ExpectInternalError([&] { cache.Release(CFilePath("anim\\list.txt")); }, 20547, 58);
  EXPECT_EQ(cache.GetCount(CFilePath("anim\\list.txt")), 0);
}

}  // namespace
}  // namespace kvq
