// kvqscript's scenario verbs: the corpus of valid files checks quietly, every invalid file
// prints the box its first comment expects with the file and line, dumps show offsets and jump
// targets, and the warnings leave the exit code alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"
#include "tools/kvqscript/kvqscript.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using Result = test::ToolRun;

using test::Kvqscript;

std::vector<fs::path> CorpusFiles(const char* folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(test::ScenarioCorpusDir()) / folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(KvqscriptScenario, TheValidCorpusChecksQuietly) {
  const std::vector<fs::path> files = CorpusFiles("valid");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    const Result check = Kvqscript({"check", "--scenario", file.string()});
    EXPECT_EQ(check.code, 0) << file << "\n" << check.err;
    EXPECT_EQ(check.out, "") << file;
    // The corpus shows the grammar, not a story: a select over nodes of another file and a
    // channel word without its number are warned of, and nothing else is said.
    const std::string name = file.filename().string();
    if (name == "flow.txt" || name == "sound.txt") {
      EXPECT_EQ(check.err.find("error: "), std::string::npos) << file << "\n" << check.err;
      EXPECT_EQ(check.err.find("Pavane - "), std::string::npos) << file << "\n" << check.err;
    } else {
      EXPECT_EQ(check.err, "") << file;
    }
  }
}

// Each invalid file begins "// expect: CAPTION CODE:LINE line N".
TEST(KvqscriptScenario, EveryInvalidFileShowsItsBoxAndWhere) {
  const std::vector<fs::path> files = CorpusFiles("invalid");
  ASSERT_GE(files.size(), 20u);
  const std::regex expect("^// expect: (.+) (\\d+):(\\d+) line (\\d+)");
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first, match, expect)) << file;
    const Result check = Kvqscript({"check", "--scenario", file.string()});
    EXPECT_EQ(check.code, 1) << file;
    EXPECT_EQ(check.out, "") << file;
    const size_t box = check.err.find("Pavane - " + match[1].str() + "\n");
    EXPECT_EQ(box, 0u) << file << "\n" << check.err;
    EXPECT_NE(check.err.find("Code: QD47PX-1.0-" + match[2].str() + "-" + match[3].str() + " "), std::string::npos)
        << file << "\n" << check.err;
    const std::regex place("detail: " + file.filename().string() + ":" + match[4].str() + "(:|\n)");
    EXPECT_TRUE(std::regex_search(check.err, place)) << file << "\n" << check.err;
    // One mistake, one box: the loader's own Script Error box only follows from the first.
    EXPECT_EQ(check.err.find("Pavane - ", 1), std::string::npos) << file << "\n" << check.err;
  }
}

class KvqscriptScenarioFile : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    m_folder.WriteFile(name, text);
    return m_folder.GetPath() + name;
  }

  CTempGameFolder m_folder;
};

TEST_F(KvqscriptScenarioFile, DumpListsOffsetsAndJumpTargets) {
  const std::string path = Write("sc/menu.txt",
                                 "page Main {\n"
                                 "  select {\n"
                                 "    case \"A\": { Draw(); Draw(); }\n"
                                 "    case \"B\": {}\n"
                                 "    case \"C\": wait 10;\n"
                                 "  }\n"
                                 "  if (@1 == 2) Draw(); else { Draw(); Draw(); }\n"
                                 "  shift Main;\n"
                                 "}\n"
                                 "class Btn { method OnUp { CreateNode(\"n\", 1, 0, 0); } }\n");
  const Result dump = Kvqscript({"dump", "--scenario", path});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "page Main\n"
            "  0: kind 23 type 30010 select \"A\" +0 -> 1, \"B\" +3 -> 4, \"C\" +4 -> 5\n"
            "  1: kind 24 type 30004\n"
            "  2: kind 24 type 30004\n"
            "  3: kind 25 type 10004 jump +2 -> 6\n"
            "  4: kind 25 type 10004 jump +1 -> 6\n"
            "  5: kind 25 type 10000 wait 10\n"
            "  6: kind 24 type 2147483649 skip +2 -> 9 unless \"@1 == 2\"\n"
            "  7: kind 24 type 30004\n"
            "  8: kind 25 type 10004 jump +2 -> 11\n"
            "  9: kind 24 type 30004\n"
            "  10: kind 24 type 30004\n"
            "  11: kind 25 type 10003 shift Main\n"
            "class @Btn\n"
            "  method OnButton_Up\n"
            "    0: kind 2 type 40000 create \"n\" kind 1000\n"
            "    1: kind 6 type 40003 to \"n\"\n"
            "    2: kind 8 type 40015 to \"n\"\n"
            "  method OnUp\n"
            "    0: kind 2 type 40000 create \"n\" kind 1000\n"
            "    1: kind 6 type 40003 to \"n\"\n"
            "    2: kind 8 type 40015 to \"n\"\n");
}

TEST_F(KvqscriptScenarioFile, WarningsKeepTheExitCodeAndRefusalsSetIt) {
  const std::string path = Write("sc/warn.txt",
                                 "page Main {\n"
                                 "  Mvoe(\"a\", 10, 0, 0, false);\n"
                                 "  Operate(@1024 = 1);\n"
                                 "  CreateNode(\"n\", 0, 0, 0);\n"
                                 "  CreateNode(\"n\", 0, 0, 0);\n"
                                 "}\n");
  const Result check = Kvqscript({"check", "--scenario", path});
  EXPECT_EQ(check.code, 1) << "a node made twice on the page's straight path always stops the game";
  EXPECT_EQ(check.err,
            "warning: warn.txt:2: unknown command word Mvoe compiles to nothing (did you mean Move?)\n"
            "warning: warn.txt:3: @1024 is past @1023 and stops the game when it is read\n"
            "error: warn.txt:5: the node \"n\" exists already (made at warn.txt:4): Delete it before making a node of "
            "that name again\n");
  // Dump compiles without the remarks.
  EXPECT_EQ(Kvqscript({"dump", "--scenario", path}).err, "");
  EXPECT_EQ(Kvqscript({"check", "--scenario", path, "--game"}).code, 2);
}

}  // namespace
}  // namespace kvq

namespace kvq {
namespace {

TEST(KvqscriptFlow, TheDemosFlowFileChecksQuietly) {
  const std::string flow = test::DemoDir() + "/System/Scene.txt";
  const test::ToolRun check = test::Kvqscript({"check", "--flow", flow});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "");
  // Its movie is written when the demo is packed: the source folder does not hold it yet.
  const test::ToolRun game = test::Kvqscript({"check", "--flow", flow, "--game", test::DemoDir()});
  EXPECT_EQ(game.code, 0) << game.err;
  EXPECT_EQ(game.err, "warning: System/Scene.txt:19: the game holds no \"mv/ending.avi\"\n");
  // As a scenario it would be refused at its first word: the checker says which check to use.
  const test::ToolRun scenario = test::Kvqscript({"check", "--scenario", flow});
  EXPECT_EQ(scenario.code, 2);
  EXPECT_NE(scenario.err.find("is the game's flow file, not a scenario: check it with kvqscript check --flow"),
            std::string::npos)
      << scenario.err;
}

TEST(KvqscriptFlow, AWrongFlowFileShowsItsBoxAndWhatWasRefused) {
  CTempGameFolder folder;
  folder.WriteFile("System/Scene.txt", "scene {\n  [one] KVQ(\"a.txt\");\n  [two] Movie(\"b.mpg\");\n}\n");
  const test::ToolRun check = test::Kvqscript({"check", "--flow", folder.GetPath() + "System/Scene.txt"});
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err.find("Pavane - Sintax Error\n"), 0u) << check.err;
  EXPECT_NE(check.err.find("Code: QD47PX-1.0-30024-673 "), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("detail: System/Scene.txt:3: Movie: expected \",\" and the argument AVI (one argument too few), "
                           "found \")\"\n"),
            std::string::npos)
      << check.err;
  EXPECT_EQ(test::Kvqscript({"check", "--flow", folder.GetPath() + "System/None.txt"}).code, 1);
}

// A label used twice loads the wrong entry from a saved game: a warning. With the game, an
// entry whose file the game does not hold stops the story: an error; a label of Save.def that no
// entry has: a warning.
TEST(KvqscriptFlow, TwiceUsedLabelsAndFilesTheGameLacksAreTold) {
  CTempGameFolder folder;
  folder.WriteFile("sc/one.txt", "page Main { Draw(); }\n");
  folder.WriteFile("System/Scene.txt",
                   "#base_path \"../sc\"\nscene {\n  [one] KVQ(\"one.txt\");\n  [one] KVQ(\"two.txt\");\n}\n");
  const std::string flow = folder.GetPath() + "System/Scene.txt";
  const test::ToolRun alone = test::Kvqscript({"check", "--flow", flow});
  EXPECT_EQ(alone.code, 0);
  EXPECT_EQ(alone.err,
            "warning: System/Scene.txt:4: the label \"one\" is also the label of the entry of line 3: a game saved "
            "in this entry loads that one\n");
  const test::ToolRun game = test::Kvqscript({"check", "--flow", flow, "--game", folder.GetPath()});
  EXPECT_EQ(game.code, 1);
  EXPECT_EQ(game.err,
            "warning: System/Scene.txt:4: the label \"one\" is also the label of the entry of line 3: a game saved "
            "in this entry loads that one\n"
            "error: System/Scene.txt:4: the game holds no \"sc/two.txt\"\n");

  // The load and save screens' comments of a label that no entry has are never shown.
  folder.WriteFile("System/Save.def",
                   "// The comments of saved games.\n\"one\", \"a.png\", \"Home\"\n\n\"gone\", \"b.png\", \"Away\"\n");
  const test::ToolRun labels = test::Kvqscript({"check", "--flow", flow, "--game", folder.GetPath()});
  EXPECT_NE(labels.err.find("warning: System/Save.def:4: the label \"gone\" is no flow entry's label: no saved game "
                            "shows its comment\n"),
            std::string::npos)
      << labels.err;
  EXPECT_EQ(labels.err.find("\"one\" is no flow"), std::string::npos) << labels.err;

  // A label without a line of Save.def: its saved games show without comment and date, once
  // for each label however many entries share it.
  folder.WriteFile("System/Scene.txt",
                   "#base_path \"../sc\"\nscene {\n  [one] KVQ(\"one.txt\");\n  [three] KVQ(\"one.txt\");\n"
                   "  if (@1 == 1) {\n    [three] KVQ(\"one.txt\");\n  }\n  [] KVQ(\"one.txt\");\n}\n");
  const test::ToolRun lines = test::Kvqscript({"check", "--flow", flow, "--game", folder.GetPath()});
  EXPECT_EQ(lines.code, 0);
  EXPECT_EQ(lines.err,
            "warning: System/Scene.txt:6: the label \"three\" is also the label of the entry of line 4: a game saved "
            "in this entry loads that one\n"
            "warning: System/Scene.txt:4: the label \"three\" has no line in System/Save.def: the load and save "
            "screens show a game saved here without comment or date, and the quick-load question with an empty "
            "panel\n"
            "warning: System/Save.def:4: the label \"gone\" is no flow entry's label: no saved game shows its comment\n");
}

// "=" in a flow condition assigns: the flag is set and the entry plays whatever it held.
TEST(KvqscriptFlow, AnAssignmentInAConditionIsWarnedOf) {
  CTempGameFolder folder;
  folder.WriteFile("System/Scene.txt",
                   "#base_path \"../sc\"\nscene {\n  if (@20 = 1) {\n    [one] KVQ(\"one.txt\");\n  }\n"
                   "  while (@21 == 0 && (@22 = 1)) operate @21 = 1;\n}\n");
  const test::ToolRun check = test::Kvqscript({"check", "--flow", folder.GetPath() + "System/Scene.txt"});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.err,
            "warning: System/Scene.txt:3: the condition \"@20 = 1\" assigns with \"=\": it sets the variable and reads "
            "the value set (to compare, write \"==\")\n"
            "warning: System/Scene.txt:6: the condition \"@21 == 0 && (@22 = 1)\" assigns with \"=\": it sets the "
            "variable and reads the value set (to compare, write \"==\")\n");
}

TEST(KvqscriptFlow, FlowTakesCheckAlone) {
  const std::string flow = test::DemoDir() + "/System/Scene.txt";
  EXPECT_EQ(test::Kvqscript({"dump", "--flow", flow}).code, 2);
  EXPECT_EQ(test::Kvqscript({"check", "--flow", "--scenario", flow}).code, 2);
  EXPECT_NE(test::Kvqscript({"--help"}).out.find("kvqscript check --flow FILE"), std::string::npos);
}

}  // namespace
}  // namespace kvq
