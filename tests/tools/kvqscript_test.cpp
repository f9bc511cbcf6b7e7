#include "tools/kvqscript/kvqscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_run.h"

namespace kvq {
namespace {

using Result = test::ToolRun;

Result Kvqscript(const std::vector<std::string>& args) { return test::RunTool(RunKvqscript, args); }

class KvqscriptTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder.WriteFile("game/script/title.txt",
                       "// タイトル画面\n#include \"parts/menu.txt\"\nint $seen = $visits + 1;\n"
                       "motion Start(int $t = 500) {\n  string $名前 = \"はい\";\n}\n");
    m_folder.WriteFile("game/script/parts/menu.txt", "class Menu {\n  method Menu() { }\n}\n");
    m_folder.WriteFile("game/script/broken.txt", "int $a;\nmotion Start() {\n  float $f = 1;\n}\n");
    m_folder.WriteFile("game/System/Data.def", "share int $visits = 3;\nplay string $name = \"\";\n");
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  CTempGameFolder m_folder;
};

TEST_F(KvqscriptTest, ValidFileChecksQuietlyAndDumps) {
  const Result check = Kvqscript({"check", Path("game/script/title.txt"), "--game", Path("game")});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "");

  const Result dump = Kvqscript({"dump", Path("game/script/title.txt"), "--game", Path("game")});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "version 500\n"
            "  member int $seen = 4\n"
            "  motion Start(int $t = 500)\n"
            "    0: kind 24 type 30022 push frame\n"
            "    1: kind 24 type 30022 push scope 1\n"
            "    2: kind 24 type 30023 local string $名前 = \"はい\"\n"
            "    3: kind 24 type 30022 pop scopes 1\n"
            "    4: kind 24 type 30022 pop frame\n"
            "class Menu\n"
            "  method Menu()\n"
            "    0: kind 24 type 30022 push frame\n"
            "    1: kind 24 type 30022 pop frame\n");
}

TEST_F(KvqscriptTest, InvalidFilePrintsTheBoxesAndWhere) {
  const Result check = Kvqscript({"check", Path("game/script/broken.txt")});
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, "");
  const size_t syntax = check.err.find("Pavane - Sintax Error\nスクリプト解析中に不正な処理を行いました");
  const size_t script = check.err.find("Pavane - Script Error\nスクリプト処理中に不正な処理を行いました");
  ASSERT_NE(syntax, std::string::npos) << check.err;
  ASSERT_NE(script, std::string::npos) << check.err;
  EXPECT_LT(syntax, script);
  EXPECT_NE(check.err.find("Code: QD47PX-1.0-20512-"), std::string::npos);
  EXPECT_NE(check.err.find("script: broken.txt line 3"), std::string::npos) << check.err;

  // Without the game's shared variables the valid file names an unknown variable.
  EXPECT_EQ(Kvqscript({"check", Path("game/script/title.txt")}).code, 1);
}

TEST_F(KvqscriptTest, ScriptsCallTheSystemFunctionsOfAScreen) {
  m_folder.WriteFile("game/script/system.txt",
                     "motion Start() {\n  int $x = GetMouseX() + GetDecorW(\"Menu/Box\");\n"
                     "  string $mode = GetConfig_ScreenMode();\n  bool $full = IsValidScreenMode(\"Full32\");\n}\n");
  const Result check = Kvqscript({"check", Path("game/script/system.txt")});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.err, "");

  m_folder.WriteFile("game/script/wrong.txt", "motion Start() {\n  float $x = GetDecorX(3);\n}\n");
  EXPECT_EQ(Kvqscript({"check", Path("game/script/wrong.txt")}).code, 1) << "a number is no node path";
}

TEST_F(KvqscriptTest, CommandLine) {
  const Result help = Kvqscript({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: kvqscript check FILE"), std::string::npos);
  EXPECT_EQ(Kvqscript({"-h"}).code, 0);
  EXPECT_EQ(Kvqscript({}).code, 2);
  EXPECT_EQ(Kvqscript({"compile", "x.txt"}).code, 2);
  EXPECT_EQ(Kvqscript({"check", "x.txt", "--game"}).code, 2);
  const Result missing = Kvqscript({"check", Path("none.txt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace kvq
