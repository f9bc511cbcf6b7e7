// Screens run the script of their path from the archives on their own thread: the page of the
// start command from the screen's start, waits ending inside a frame, motions on the screen's
// nodes, the game's shared variables, and struct functions with their own members.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/frame_time.h"
#include "engine/screen.h"
#include "engine/screen_stack.h"
#include "engine/shared_data.h"
#include "engine/variable_definitions.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// A game folder whose "sc" archive holds the scripts and whose System archive declares the
// shared variable $Seen; screens go on a stack that keeps the shared variables.
class ScreenScriptTest : public testing::Test {
 protected:
  // The declarations must be loaded before the shared data is built from them, and the stack gets
  // only a plain pointer to that data, which the fixture keeps alive.
  void SetUp() override {
    const std::string declarations = "share int $Seen = 0;";
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Data.def", test::Bytes(declarations.begin(), declarations.end())}}));
    ClearPackIndexCaches();
    m_definitions.Load(CFilePath("System/Data.def"));
    m_shared = std::make_unique<CSharedData>(m_definitions);
    m_stack.SetSharedData(m_shared.get(), CFilePath("UserData/Share.dat"));
    ResetErrorBoxFlags();
  }
  // Shuts the screens down while the shared data and the game folder still exist.
  void TearDown() override { m_stack.Shutdown(); }
  // Each call replaces the whole archive, so a test passes all its scripts at once. Clearing the
  // caches afterwards keeps an index of the previous archive from being used.
  void Scripts(const std::map<std::string, std::string>& files) {
    std::vector<CPackInputFile> entries;
    for (const auto& [name, text] : files) {
      const std::string packed = TextToShiftJis(text, name);
      entries.push_back({name, test::Bytes(packed.begin(), packed.end())});
    }
    m_folder.WriteFile("sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat", entries));
    ClearPackIndexCaches();
  }
  // The reference stays good after the move because only ownership passes to the stack, not the
  // object. It may be used as long as the stack keeps the screen.
  CScreen& Start(const std::string& path, const std::string& page = "Main") {
    auto screen = std::make_unique<CScreen>(CFilePath(path), page);
    CScreen& started = *screen;
    m_stack.Start(std::move(screen));
    return started;
  }
  void Frame(uint32_t ms) {
    m_stack.PreUpdate();
    m_stack.Update(ms);
    m_stack.UpdateTransform(CDrawTransform());
    m_stack.Present(m_picture, CDrawTransform(), CIntRect{0, 0, 800, 600});
  }
  // Reads a member of the compiled class by its name without the dollar sign. A class that was not
  // compiled fails the test and gives -1, but the name itself must be declared by the script, as
  // the result of Find is used unchecked.
  static int Member(CScreen& screen, const std::string& path, const std::string& name) {
    const CScriptClass* scriptClass = screen.GetRegistry().Find(CFilePath(path));
    EXPECT_NE(scriptClass, nullptr) << path;
    if (!scriptClass) return -1;
    return scriptClass->GetMembers().GetDeclarations().Find(name)->GetValue().GetInt();
  }
  // Reads the values in memory, so a script's change is seen without the shared file being
  // written.
  int Seen() { return m_shared->GetCurrent().Find("Seen")->GetValue().GetInt(); }

  CTempGameFolder m_folder;
  CVariableDefinitions m_definitions;
  std::unique_ptr<CSharedData> m_shared;
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
  CImage32 m_picture;
};

TEST_F(ScreenScriptTest, ThePageRunsFromTheStartAndAWaitEndsInsideTheFrameThatPassesIt) {
  Scripts({{"wait.txt",
            "int $n = 0;\n"
            "motion Main() { operate $n = 1; wait 250; operate $n = 2; Move(to=\"box\", time=100, x=100); }\n"}});
  m_picture.CreateFilled(800, 600, 0xFF000000u);
  CScreen& screen = Start("sc/wait.txt");
  EXPECT_EQ(screen.GetScriptVersion(), 500);
  EXPECT_EQ(screen.GetRoot().GetScriptVersion(), 500);
  EXPECT_EQ(Member(screen, "sc/wait.txt", "n"), 1) << "the page runs up to its first wait when the screen starts";
  // Added after the page has begun, which is early enough: the script names the box only once its
  // wait is over.
  screen.AddObject("box", std::make_unique<CColorNode>(0, 0, 0, 10, 10, 0xFF0000FFu, kBlendNormal));
  CNodeBase& box = *screen.GetRoot().FindChildByPath("box");
  // Fifteen frames make 240 ms, short of the 250 ms wait; the sixteenth ends at 256 ms and passes
  // it by 6 ms.
  for (int frame = 0; frame < 15; ++frame) Frame(16);
  EXPECT_EQ(Member(screen, "sc/wait.txt", "n"), 1) << "240 ms";
  Frame(16);
  EXPECT_EQ(Member(screen, "sc/wait.txt", "n"), 2) << "256 ms";
  EXPECT_NEAR(box.GetPosition().x, 6.0, 1e-9) << "the move started at 250 ms gets only the frame's last 6 ms";
  // The move has now had 106 of its 100 ms, so the box must stop at its target and not run past
  // it.
  Frame(100);
  EXPECT_NEAR(box.GetPosition().x, 100.0, 1e-9);
  EXPECT_TRUE(screen.IsFinished());
}

TEST_F(ScreenScriptTest, ScriptsSeeTheSharedVariablesAndStructFunctionsTheirOwnMembers) {
  // The struct's $sum hides the class's inside its function, and a class function called from
  // there sees the class's own again.
  Scripts({{"names.txt",
            "int $sum = 100;\n"
            "int $out = 0;\n"
            "function int Twice(int $v) { return $v * 2 + $sum; }\n"
            "struct Acc { int $sum = 0; function int Add(int $k) { $sum = $sum + $k; return Twice($sum); } }\n"
            "Acc $tally;\n"
            "motion Main() { operate $out = $tally.Add(3); operate $out = $out + $tally.Add(4); operate $Seen = $out; }\n"}});
  CScreen& screen = Start("sc/names.txt");
  // The struct's sum persists between the calls, becoming 3 and then 7, while Twice adds the
  // class's 100: 106 + 114 = 220. Had Twice seen the struct's sum, the first call would have
  // returned 3 * 2 + 3 = 9.
  EXPECT_EQ(Member(screen, "sc/names.txt", "out"), (3 * 2 + 100) + (7 * 2 + 100));
  // The additions inside the struct must leave the class member of the same name untouched.
  EXPECT_EQ(Member(screen, "sc/names.txt", "sum"), 100);
  EXPECT_EQ(Seen(), 220);
  EXPECT_TRUE(screen.IsFinished());
}

// A local of a struct type declared without a value holds a struct of the members' declared
// initial values, afresh each time the declaration runs, in motions, functions and operate blocks.
TEST_F(ScreenScriptTest, LocalStructsStartWithTheirMembersInitialValues) {
  Scripts({{"locals.txt",
            "struct P { int $x = 300; string $s = \"ab\"; }\n"
            "struct Q { P $p; int $y = 5; }\n"
            "int $r1 = 0;\nint $r2 = 0;\nint $r3 = 0;\nint $r4 = 0;\nint $r5 = 0;\nint $i = 0;\n"
            "function int Bumped() { P $p; $p.x = $p.x + 1; return $p.x; }\n"
            "motion Main() {\n"
            "  P $p; operate $r1 = $p.x;\n"
            "  Q $q; operate $r2 = $q.p.x + $q.y;\n"
            "  operate $r3 = Bumped() * 1000 + Bumped();\n"
            "  while ($i < 3) { P $e; operate $e.x = $e.x + $i; operate $i = $i + 1; operate $r4 = $r4 + $e.x; }\n"
            "  operate { P $o; $r5 = $o.x + 1; }\n"
            "}\n"}});
  CScreen& screen = Start("sc/locals.txt");
  EXPECT_EQ(Member(screen, "sc/locals.txt", "r1"), 300);
  // 300 from the nested struct plus 5 from the outer one: initial values are filled in at both
  // levels.
  EXPECT_EQ(Member(screen, "sc/locals.txt", "r2"), 305);
  // Both calls return 301. A local surviving the first call would make the second return 302, and
  // the result 301302.
  EXPECT_EQ(Member(screen, "sc/locals.txt", "r3"), 301301);
  // The loop's struct starts at 300 in every pass. If it kept its value, the third pass would add
  // 303 instead of 302.
  EXPECT_EQ(Member(screen, "sc/locals.txt", "r4"), 300 + 301 + 302);
  EXPECT_EQ(Member(screen, "sc/locals.txt", "r5"), 301);
  EXPECT_TRUE(screen.IsFinished());
}

TEST_F(ScreenScriptTest, CodeCompiledBeforeALaterMemberStillReachesItsOwnMember) {
  // $acc sorts before $out and $sum and is declared after F: F must still read $sum.
  Scripts({{"later.txt",
            "int $sum = 100;\n"
            "int $out = 0;\n"
            "function int F() { return $sum; }\n"
            "struct A { int $x = 0; }\n"
            "A $acc;\n"
            "motion Main() { operate $out = F() + 1; }\n"}});
  // The script starts only after the whole class is compiled, so F runs with $acc already in
  // place. A reference kept as a position among the sorted names would by then have moved from
  // $sum to $out and read 0, giving 1 instead of 101.
  CScreen& screen = Start("sc/later.txt");
  EXPECT_EQ(Member(screen, "sc/later.txt", "out"), 101);
  EXPECT_EQ(Member(screen, "sc/later.txt", "sum"), 100);
  EXPECT_TRUE(screen.IsFinished());
}

TEST_F(ScreenScriptTest, NameLookupsEndAtTheSystemFunctionsAfterTheScriptsOwn) {
  Scripts({{"system.txt",
            "bool $exists = true;\n"
            "int $mx = 0;\n"
            "function int GetMouseX() { return 77; }\n"
            "motion Main() { operate $exists = IsExistDecor(\"nobody\"); operate $mx = GetMouseX(); }\n"}});
  CScreen& screen = Start("sc/system.txt");
  const CScriptClass* scriptClass = screen.GetRegistry().Find(CFilePath("sc/system.txt"));
  ASSERT_NE(scriptClass, nullptr);
  // The member starts as true, so false proves that the system function was called and found no
  // such node. It is fetched directly because Member reads integers only.
  EXPECT_FALSE(scriptClass->GetMembers().GetDeclarations().Find("exists")->GetValue().GetBool());
  EXPECT_EQ(Member(screen, "sc/system.txt", "mx"), 77) << "the script's own function hides the system one";
  EXPECT_TRUE(screen.IsFinished());
}

TEST_F(ScreenScriptTest, APageTheScriptLacksIsAnInternalError) {
  Scripts({{"nopage.txt", "int $n = 0;\n"}});
  // The script itself compiles, but it has no Main, the page Start asks for by default. The error
  // comes out of Start itself, with no frame run.
  ExpectInternalError([this] { Start("sc/nopage.txt"); }, 20529, 1694);
}

TEST_F(ScreenScriptTest, AnEmptyPageNameRunsNothing) {
  Scripts({{"idle.txt", "int $n = 0;\nmotion Main() { operate $n = 1; }\n"}});
  CScreen& screen = Start("sc/idle.txt", "");
  Frame(16);
  // The registry is asked directly, since Member would count the absent class as a failure.
  EXPECT_EQ(screen.GetRegistry().Find(CFilePath("sc/idle.txt")), nullptr) << "nothing compiled";
  EXPECT_TRUE(screen.IsFinished());
}

}  // namespace
}  // namespace kvq
