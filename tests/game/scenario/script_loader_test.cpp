// The scenario loader's top level (pages, classes, directives, includes) and the statement
// compiler's handling of blocks, empty statements and unknown words.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "game/scenario/scenario_command_table.h"
#include "platform/stack_room.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/statement_instructions.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scenario_compile.h"

namespace kvq {
namespace {

using test::CompilePage;
using test::CompilePageFailure;
using test::CompileScenario;
using test::CompileScenarioFailure;

// Returns -1 for a page that was not compiled, so a missing page fails differently from an empty
// one, whose size is 0.
int32_t CodeSize(const CScriptClass& compiled, const char* page) {
  const CScriptMethod* method = compiled.GetMembers().GetMethod(page);
  return method ? method->GetCodeSize() : -1;
}

TEST(ScriptLoader, PagesBecomeMethodsAndAnEmptyFileNone) {
  // A file of comments alone compiles without an error and leaves the class with no methods, not
  // with an empty Main.
  EXPECT_TRUE(CompileScenario({{"main.txt", "// nothing\n/* at all */\n"}})->GetMembers().GetMethods().empty());
  const auto compiled = CompileScenario({{"main.txt", "page Main { Draw(); Draw(); }\npage Other {}\n"}});
  // A call such as Draw() compiles to one code entry, which is why the tests here can count
  // statements through the code size.
  EXPECT_EQ(CodeSize(*compiled, "Main"), 2);
  EXPECT_EQ(CodeSize(*compiled, "Other"), 0);
}

// Some method names of a class block are stored a second time under an alias: Main of class Btn
// also as "@Btn", OnHover also as "OnButton_Focus". Three written methods therefore give five
// entries in the table, while Other gets no second name.
TEST(ScriptLoader, ClassBlocksNestWithTheirEventAliases) {
  const auto compiled = CompileScenario(
      {{"main.txt", "class Btn {\n method Main { Draw(); }\n method OnHover { Draw(); Draw(); }\n method Other {}\n}\n"}});
  const CMemberTable* table = compiled->FindClass("@Btn");
  ASSERT_NE(table, nullptr);
  for (const char* name : {"Main", "@Btn", "OnHover", "OnButton_Focus", "Other"}) {
    EXPECT_TRUE(table->HasMethod(name)) << name;
  }
  EXPECT_EQ(table->GetMethods().size(), 5u);
  EXPECT_EQ(table->GetMethod("OnButton_Focus")->GetCodeSize(), 2);
  // The alias has the same two entries but is a method object of its own, so the two names do not
  // share one pointer.
  EXPECT_NE(table->GetMethod("OnButton_Focus"), table->GetMethod("OnHover"));
}

TEST(ScriptLoader, IncludesShareTheClassAndKeepTheirBasePathToThemselves) {
  const auto compiled = CompileScenario({
      {"sc/main.txt",
       "page Main { Draw(); }\n#include \"inc/sub.txt\"\npage After { far_call \"x.txt\", P; }\n"},
      {"sc/inc/sub.txt", "#base_path \"pic\"\npage Main { far_call \"y.txt\", Q; }\npage Sub {}\n"},
  },
                                        "sc/main.txt");
  // The included file's Main replaces the first; its base path is the script's folder's.
  const auto script = [&](const char* page) {
    // Looks at the page's first instruction, so a page passed here must start with a far_call: the
    // cast to a reference throws std::bad_cast for another instruction.
    const CCodeEntry* entry = compiled->GetMembers().GetMethod(page)->GetCodeEntry(0);
    return dynamic_cast<const CFarCallInstruction&>(entry->GetInstruction()).GetScript().GetRelativePath();
  };
  // The folder "pic" is counted from "sc", where the main script lies, and not from "sc/inc",
  // where the included file lies: the result is sc\pic\y.txt.
  EXPECT_EQ(script("Main"), "sc\\pic\\y.txt");
  // After the include the outer file has its own base path back, so "pic" does not appear here.
  EXPECT_EQ(script("After"), "sc\\x.txt");
  EXPECT_TRUE(compiled->GetMembers().HasMethod("Sub"));
}

// One faulty text and how it has to be reported. The field line is not a line of that text: texts
// of a single line expect values such as 279 or 641. Together with fileCode it identifies the
// check that refused the text, so two mistakes with the same pair end at the same check.
struct FailureCase {
  const char* text;
  const char* caption;
  int fileCode;
  int line;
  size_t boxes;
};

// The loader's own Script Error box only follows from the first: one mistake, one box.
TEST(ScriptLoader, GrammarErrorsShowTheirLineInOneBox) {
  // The order of the two aliased names matters: OnButton_Focus after OnHover is caught as a name
  // already taken (224), OnHover after OnButton_Focus at a separate check for the alias (246). A
  // method named "@A" ends where a missing name does (219), not as a duplicate of the alias that
  // Main made.
  const FailureCase cases[] = {
      {"page Main {}\npage Main {}\n", "Sintax Error", 30001, 111, 1},
      {"page {}\n", "Sintax Error", 30001, 107, 1},
      {"page Main { Draw();\n", "Sintax Error", 30001, 279, 1},
      {"page Main Draw();\n", "Sintax Error", 30001, 267, 1},
      {";\n", "Sintax Error", 30001, 178, 1},
      {"}\n", "Sintax Error", 30001, 178, 1},
      {"#", "Sintax Error", 30001, 125, 1},
      {"#define X\n", "Sintax Error", 30001, 169, 1},
      {"#base_path \"\"\n", "Sintax Error", 30001, 164, 1},
      {"#base_path pic\n", "Sintax Error", 30001, 641, 1},
      {"#include sub\n", "Sintax Error", 30001, 648, 1},
      {"class {}\n", "Sintax Error", 30001, 191, 1},
      {"class A method\n", "Sintax Error", 30001, 198, 1},
      {"class A {\n", "Sintax Error", 30001, 209, 1},
      {"class A { page }\n", "Sintax Error", 30001, 255, 1},
      {"class A { method {} }\n", "Sintax Error", 30001, 219, 1},
      {"class A { method M {} method M {} }\n", "Sintax Error", 30001, 224, 1},
      {"class A { method OnHover {} method OnButton_Focus {} }\n", "Sintax Error", 30001, 224, 1},
      {"class A { method OnButton_Focus {} method OnHover {} }\n", "Sintax Error", 30001, 246, 1},
      {"class A { method Main {} method @A {} }\n", "Sintax Error", 30001, 219, 1},
      {"page Main { ` }\n", "Sintax Error", 30001, 100, 1},
      {"page Main { scene_call }\n", "Sintax Error", 30003, 350, 1},
      {"page Main { scene_shift; }\n", "Sintax Error", 30003, 363, 1},
      {"#include \"missing.txt\"\n", "Load Error", 30001, 144, 1},
  };
  for (const FailureCase& c : cases) {
    const test::CScenarioFailure failure = CompileScenarioFailure({{"main.txt", c.text}});
    EXPECT_EQ(failure.fileCode, c.fileCode) << c.text;
    EXPECT_EQ(failure.line, c.line) << c.text;
    EXPECT_EQ(failure.boxes, c.boxes) << c.text;
    // For the row with caption "Load Error" just the code, the line and the number of boxes are
    // compared; the other rows must match their caption too.
    if (std::string(c.caption) != "Load Error") {
      EXPECT_EQ(failure.caption, c.caption) << c.text;
    }
  }
  // With no files at all the main script itself cannot be found. That is reported at 66, apart
  // from the missing include in the table, which is reported at 144.
  const test::CScenarioFailure missing = CompileScenarioFailure({}, "main.txt");
  EXPECT_EQ(missing.line, 66);
  EXPECT_EQ(missing.boxes, 1u);
}

TEST(ScriptLoader, AnEmptyPathIsAnInternalError) {
  ExpectInternalError(
      [] {
        // An empty path is refused as an internal error at 57, a different check from the one for
        // a named file that does not exist (66).
        CScriptLoader loader;
        CScriptClass compiled;
        loader.Load(CFilePath(), compiled);
      },
      30001, 57);
}

// An include cycle would recurse without end: the include depth stops it.
TEST(ScriptLoader, IncludeCyclesStopAtTheDepthLimit) {
  const test::CScenarioFailure self = CompileScenarioFailure({{"main.txt", "#include \"main.txt\"\n"}});
  EXPECT_EQ(self.caption, "Sintax Error");
  EXPECT_EQ(self.line, 141);
  // A cycle over two files ends at the same check as a file that includes itself. Page B is met
  // again in each round, yet the depth stops the cycle and not a duplicate page.
  const test::CScenarioFailure pair =
      CompileScenarioFailure({{"main.txt", "#include \"b.txt\"\n"}, {"b.txt", "page B {}\n#include \"main.txt\"\n"}});
  EXPECT_EQ(pair.line, 141);
  // Sixteen nested includes are fine.
  std::map<std::string, std::string> chain;
  // Builds f0 to f(n-1), where each file includes the next, and then puts the page into the last
  // file, f(n). With n = kMaxIncludeDepth that makes n + 1 files but n nested includes, exactly
  // the permitted depth.
  for (int i = 0; i < CScriptLoader::kMaxIncludeDepth; ++i) {
    chain["f" + std::to_string(i) + ".txt"] = "#include \"f" + std::to_string(i + 1) + ".txt\"\n";
  }
  chain["f" + std::to_string(CScriptLoader::kMaxIncludeDepth) + ".txt"] = "page Deep { Draw(); }\n";
  EXPECT_EQ(CodeSize(*CompileScenario(chain, "f0.txt"), "Deep"), 1);
}

// Skip counts and jumps are 16-bit program counters: a longer page is refused.
TEST(ScriptLoader, APageOfMoreThan65535EntriesIsRefused) {
  std::string body;
  // One entry per Draw() brings the page to 65535, the largest value 16 bits can hold. The failing
  // page below has a single statement more.
  for (int i = 0; i < 65535; ++i) body += "Draw();";
  EXPECT_EQ(CodeSize(*CompilePage(body), "Main"), 65535);
  const test::CScenarioFailure failure = CompilePageFailure(body + "Draw();");
  EXPECT_EQ(failure.line, 113);
  EXPECT_EQ(failure.caption, "Sintax Error");
}

// Blocks inside blocks recurse: hostile nesting stops at a limit instead of exhausting the stack.
TEST(ScriptLoader, NestingStopsAtItsLimit) {
  // The braces are placed inside the page that CompilePage wraps around the text. limit - 1 of
  // them, with a statement in the innermost, still compile; two further braces are refused.
  const int limit = CScriptLoader::kMaxNesting;
  const std::string fits(static_cast<size_t>(limit - 1), '{');
  EXPECT_EQ(CodeSize(*CompilePage(fits + "Draw();" + std::string(static_cast<size_t>(limit - 1), '}')), "Main"), 1);
  // The failing texts leave their blocks open. The result 115, and not the 279 of an unclosed
  // page, shows that the limit stops the compiler before it reaches the end of the text.
  EXPECT_EQ(CompilePageFailure(fits + "{{Draw();").line, 115);
  EXPECT_EQ(CompilePageFailure(std::string(100000, '{')).line, 115);
  std::string ifs;
  // An "if" without braces nests as well, because the statement it guards is the next "if".
  for (int i = 0; i < 50000; ++i) ifs += "if(1)skipable ";
  EXPECT_EQ(CompilePageFailure(ifs + "Draw();").line, 115);
}

// The statement after "else" stands at the level of its "if": a chain of "else if" is no nesting,
// however long. Only where the stack can grow no more is it refused.
TEST(ScriptLoader, ElseIfChainsAreNoNesting) {
  // Builds "if(1)Draw();" followed by branches - 1 times "else if(1)Draw();". The last branch has
  // nothing to jump over, so n branches give 3n - 1 entries; for n = kMaxNesting + 1 that is 3 *
  // kMaxNesting + 2.
  const auto chain = [](int branches) {
    std::string text = "if(1)Draw();";
    for (int i = 1; i < branches; ++i) text += "else if(1)Draw();";
    return text;
  };
  // Each branch: its skip, its statement and the jump over the rest.
  EXPECT_EQ(CodeSize(*CompilePage(chain(CScriptLoader::kMaxNesting + 1)), "Main"), 3 * CScriptLoader::kMaxNesting + 2);
  EXPECT_NE(CompilePage(chain(1000)), nullptr);
  // A bound of 0 takes away the room for the stack to grow, which makes a long chain fail here.
  // The bound outlives this test, so the old value is kept and put back before the result is
  // checked.
  const size_t bound = SetStackPiecesBound(0);
  const test::CScenarioFailure failure = CompilePageFailure(chain(20000));
  SetStackPiecesBound(bound);
  EXPECT_EQ(failure.line, 115);
}

TEST(ScriptLoader, EmptyStatementsBlocksAndUnknownWordsCompileToNothing) {
  // The two entries are the Draw() in the inner block and the last one. The unknown word is
  // dropped together with its arguments, so these leave no code either.
  EXPECT_EQ(CodeSize(*CompilePage("; , ;; {} { { Draw(); } } Mvoe(\"a\", 0, 1, 2, false); Draw();"), "Main"), 2);
  // Words match exactly: WAIT is no command.
  EXPECT_EQ(CodeSize(*CompilePage("wait 5; Wait(5); WAIT(5);"), "Main"), 2);
  // A "}" too many ends the page early; the rest stands at the top level.
  EXPECT_EQ(CompilePageFailure("Draw(); } Draw();").line, 178);
}

TEST(ScriptLoader, WarningsNameUnknownWordsLargeVariablesAndNodesCreatedTwice) {
  const std::vector<std::string> warnings = test::CompileScenarioWarnings({{"main.txt",
                                                                             "page Main {\n"
                                                                             " Mvoe(\"a\", 0, center, middle, true);\n"
                                                                             " Operate(@1023 = $1024 + @99999);\n"
                                                                             " CreateNode(\"n\", 0, 0, 0);\n"
                                                                             " CreateNode(\"n\", 0, 0, 0);\n"
                                                                             " Delete(\"n\");\n"
                                                                             " CreateNode(\"n\", 0, 0, 0);\n"
                                                                             "}\n"
                                                                             "page Other { CreateNode(\"n\", 0, 0, 0); }\n"}});
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0], "2: unknown command word Mvoe compiles to nothing (did you mean Move?)");
  EXPECT_EQ(warnings[1], "3: $1024 is past $1023 and stops the game when it is read or written");
  EXPECT_EQ(warnings[2], "3: @99999 is past @1023 and stops the game when it is read or written");
  EXPECT_EQ(warnings[3], "5: error: the node \"n\" exists already (made at main.txt:4): Delete it before making a "
                        "node of that name again");
}

TEST(ScriptLoader, TheTableHoldsEveryCommandWordOnce) {
  const auto& table = GetScenarioCommands();
  EXPECT_EQ(table.size(), 100u);
  for (const char* word : {"CreateMovie", "CreateText", "CreateDynamicText", "CreateBalloon", "CreateBalloonEx",
                           "CreateBalloonBie", "CreateBalloonBieEx", "AddText", "ClearText"}) {
    EXPECT_EQ(table.count(word), 1u) << word;
  }
  // Registering a second time must neither replace the table nor add to it: the reference taken
  // above still names the same object, with the same 100 words.
  RegisterScenarioCommands();
  EXPECT_EQ(&GetScenarioCommands(), &table);
  EXPECT_EQ(GetScenarioCommands().size(), 100u);
}

}  // namespace
}  // namespace kvq
