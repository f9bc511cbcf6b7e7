#include "script/compiler/script_compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "platform/stack_room.h"
#include "script/compiler/command_tables.h"
#include "script/compiler/script_class.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/memory_script_loader.h"
#include "tests/support/nested_text.h"
#include "tests/support/recorded_message_boxes.h"
#include "tools/kvqscript/script_dump.h"

namespace kvq {
namespace {

using namespace test;

// An owner whose surroundings hold one outer variable, $shared (int 7).
class COuterOwner : public CObjectScope {
 public:
  COuterOwner() { m_outer.SetVariable("shared", CVariable(CScriptType(kKindInt), Int(7))); }
  CVariable* FindVariable(const std::string&) override { return nullptr; }
  const CStructDeclaration* FindStruct(const std::string&) override { return nullptr; }
  CVariable* FindOuterVariable(const std::string& name) override { return m_outer.Find(name); }
  int32_t GetScriptVersion() override { return 500; }

 private:
  CVariableTable m_outer;
};

struct Outcome {
  bool compiled = false;
  std::string dump;
  std::vector<CRecordedMessageBoxes::Box> boxes;
};

// Compiles main.txt among the files (name, UTF-8 text) and gives the dump or the boxes.
Outcome CompileFiles(const std::map<std::string, std::string>& files, CObjectScope* owner = nullptr) {
  CMemoryScriptLoader loader;
  for (const auto& [name, text] : files) loader.Add(name, text);
  CScriptCompiler compiler(owner, nullptr, owner ? owner->GetScriptVersion() : 0);
  compiler.SetFileLoader(&loader);
  CScriptClass compiled;
  Outcome outcome;
  CRecordedMessageBoxes boxes;
  try {
    compiler.Compile(CFilePath("main.txt"), compiled);
    outcome.compiled = true;
    std::ostringstream dump;
    DumpScriptClass(compiled, dump);
    outcome.dump = dump.str();
  } catch (const CException_Internal&) {
  }
  outcome.boxes = boxes.GetBoxes();
  return outcome;
}

Outcome CompileText(const std::string& text, CObjectScope* owner = nullptr) { return CompileFiles({{"main.txt", text}}, owner); }

TEST(ScriptCompiler, ValidSourcesAndWhatTheyCompileTo) {
  const struct {
    const char* source;
    const char* dump;
  } cases[] = {
      {"int $a = 1 + 2;\nstring $s;\nint $v[][];", "version 100\n"
                                                   "  member int $a = 3\n"
                                                   "  member string $s = \"\"\n"
                                                   "  member vector<vector<int>> $v = vector{}\n"},
      {"#version 120\nmap<string, vector<int>> $m;", "version 120\n  member map<string, vector<int>> $m = map{}\n"},
      // A struct with a base starts from copies of the base's members and functions.
      {"struct P { int $x = 1; function void f() { } }\nstruct Q : P { float $y = 0.5; }\nQ $q;",
       "version 100\n"
       "  member Q $q = Q{x=1, y=0.5}\n"
       "struct P\n  member int $x = 1\n  function f() -> void\n    0: kind 24 type 30022 push frame\n"
       "    1: kind 24 type 30022 pop frame\n"
       "struct Q\n  member int $x = 1\n  member float $y = 0.5\n  function f() -> void\n"
       "    0: kind 24 type 30022 push frame\n    1: kind 24 type 30022 pop frame\n"},
      // Only a block that declares a variable gets scope instructions, tagged with its level.
      {"motion M(int $a = 2, string $s = \"x\") { { } { int $b = $a; } }",
       "version 100\n"
       "  motion M(int $a = 2, string $s = \"x\")\n"
       "    0: kind 24 type 30022 push frame\n"
       "    1: kind 24 type 30022 push scope 2\n"
       "    2: kind 24 type 30023 local int $b = $a\n"
       "    3: kind 24 type 30022 pop scopes 2\n"
       "    4: kind 24 type 30022 pop frame\n"},
      // A local hides a member of the same name; an inner block may declare a name again.
      {"int $a;\nmotion M() { string $a = \"x\"; { string $a; } }",
       "version 100\n  member int $a = 0\n"
       "  motion M()\n"
       "    0: kind 24 type 30022 push frame\n    1: kind 24 type 30022 push scope 1\n"
       "    2: kind 24 type 30023 local string $a = \"x\"\n"
       "    3: kind 24 type 30022 push scope 2\n    4: kind 24 type 30023 local string $a\n"
       "    5: kind 24 type 30022 pop scopes 2\n    6: kind 24 type 30022 pop scopes 1\n"
       "    7: kind 24 type 30022 pop frame\n"},
      // A command with constant arguments compiles through its handler; one with a variable
      // argument is deferred with the defaults of its base instruction, later values winning.
      {"#base_instruction CreateScrollBar(x = 1, y = 2)\n#base_instruction CreateScrollBar(y = 3, z = 4)\n"
       "unpass motion M(int $t = 0) { CreateScrollBar(a = 1 + 2); CreateScrollBar(y = $t); }",
       "version 100\n  motion M(int $t = 0)\n"
       "    0: kind 24 type 30022 push frame\n"
       "    1: kind 24 type 30021 deferred CreateScrollBar(y=$t, x=1, z=4)\n"
       "    2: kind 24 type 30022 pop frame\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Outcome outcome = CompileText(c.source);
    ASSERT_TRUE(outcome.compiled) << (outcome.boxes.empty() ? "" : outcome.boxes[0].text);
    EXPECT_EQ(outcome.dump, c.dump);
  }
}

TEST(ScriptCompiler, ClassBodiesCompileInTheirContexts) {
  const Outcome outcome =
      CompileText("class Menu {\n int $sel = 1;\n method Menu() { CreateScrollBar(); }\n method Go(variant $v) { }\n"
                  " function void Show(int $x) { }\n}\nmotion Start() { }");
  ASSERT_TRUE(outcome.compiled);
  EXPECT_NE(outcome.dump.find("class Menu\n  member int $sel = 1\n  method Go(variant $v = 0)\n"), std::string::npos)
      << outcome.dump;
  EXPECT_NE(outcome.dump.find("  function Show(int $x = 0) -> void\n"), std::string::npos);
  EXPECT_NE(outcome.dump.find("  motion Start()\n"), std::string::npos);
}

TEST(ScriptCompiler, IncludesShareTheClassAndResolveFromTheirBase) {
  const std::map<std::string, std::string> files = {
      {"main.txt", "#include \"sub/a.txt\"\n#embed \"sub/c.txt\"\nint $main;"},
      {"sub/a.txt", "#include \"b.txt\"\nint $a;"},  // an include is taken from the including file's base
      {"b.txt", "int $b;"},
      {"sub/c.txt", "#local_include \"d.txt\"\nint $c;"},  // an embedded file is its own base
      {"sub/d.txt", "int $d;"},
  };
  const Outcome outcome = CompileFiles(files);
  ASSERT_TRUE(outcome.compiled) << (outcome.boxes.empty() ? "" : outcome.boxes[0].text);
  for (const char* name : {"$main", "$a", "$b", "$c", "$d"}) {
    EXPECT_NE(outcome.dump.find(std::string("member int ") + name + " "), std::string::npos) << name;
  }
}

// A base_path set in an included file stays in force for the includer; an embedded file's
// paths are its own and the includer's come back after it.
TEST(ScriptCompiler, BasePathsOfIncludedAndEmbeddedFiles) {
  const Outcome included = CompileFiles({{"main.txt", "#include \"sub/a.txt\"\n#include \"x.txt\""},
                                         {"sub/a.txt", "#base_path \"sub\""},
                                         {"sub/x.txt", "int $fromSub;"}});
  ASSERT_TRUE(included.compiled) << (included.boxes.empty() ? "" : included.boxes[0].text);
  EXPECT_NE(included.dump.find("$fromSub"), std::string::npos);

  const Outcome embedded = CompileFiles({{"main.txt", "#embed \"sub/a.txt\"\n#include \"x.txt\""},
                                         {"sub/a.txt", "#base_path \"deeper\""},
                                         {"x.txt", "int $fromTop;"}});
  ASSERT_TRUE(embedded.compiled) << (embedded.boxes.empty() ? "" : embedded.boxes[0].text);
  EXPECT_NE(embedded.dump.find("$fromTop"), std::string::npos);
}

// The compiler knows the functions of the classes it compiles, for the type tests of calls, but
// runs only its owner's.
TEST(ScriptCompiler, ClassFunctionsAreKnownToTypeTests) {
  CMemoryScriptLoader loader;
  loader.Add("main.txt", "function void F(int $x) { }\nstruct P { function void G() { } }");
  CScriptCompiler compiler(nullptr, nullptr, 0);
  compiler.SetFileLoader(&loader);
  CScriptClass compiled;
  compiler.Compile(CFilePath("main.txt"), compiled);
  EXPECT_TRUE(compiler.HasFunction("F"));
  EXPECT_FALSE(compiler.HasFunction("G")) << "a struct's functions are its own";
  EXPECT_TRUE(compiler.GetCallType("F", {CScriptType(kKindInt)}).Is(kKindVoid));
  EXPECT_THROW(compiler.GetCallType("F", {CScriptType(kKindString)}), CException_Operate);
  EXPECT_EQ(compiler.GetCallType("H", {}).GetKind(), kKindNone);
  CVariant result = Int(1);
  compiler.CallFunction(result, {"F", {Int(1)}});
  EXPECT_EQ(result.GetKind(), kKindNone);
}

TEST(ScriptCompiler, OwnersLendOnlyTheirOuterVariables) {
  COuterOwner owner;
  EXPECT_TRUE(CompileText("motion M() { int $x = $shared + 1; }", &owner).compiled);
  EXPECT_FALSE(CompileText("motion M() { int $x = $shared + 1; }").compiled);
}

// Each invalid source, the source code of its first box; every one ends with the top level's
// "Script Error" box, once per file on the include chain.
TEST(ScriptCompiler, InvalidSourcesAndTheirErrors) {
  const struct {
    const char* what;
    const char* source;
    int fileCode;
  } cases[] = {
      {"unknown name", "motion M() { int $x = $nope; }", 20512},
      {"type mismatch", "motion M() { float $f = 1; }", 20512},
      {"member type mismatch", "int $a = 1.5;", 20512},
      {"void member", "void $v;", 20512},
      {"void local", "motion M() { void $v; }", 20512},
      {"duplicate member", "int $a;\nint $a;", 20512},
      {"duplicate local", "motion M() { int $a; int $a; }", 20512},
      {"duplicate motion", "motion M() { }\nmotion M() { }", 20503},
      {"duplicate struct", "struct P { }\nstruct P { }", 20503},
      {"missing base struct", "struct Q : P { }", 20503},
      {"word that is no type", "foo $x;", 20503},
      {"two element types for a vector", "vector<int, int> $v;", 20503},
      {"one element type for a map", "map<int> $m;", 20503},
      {"define", "#define X", 20503},
      {"unknown directive", "#pragma once", 20503},
      {"two versions", "#version 1\n#version 2", 20503},
      {"void function returning nothing wrong", "function int F() { }", 20503},
      {"method at the top level", "method M() { }", 20503},
      {"motion in a class", "class C { motion M() { } }", 20503},
      {"unclosed block", "motion M() { {", 20503},
      {"missing semicolon after a command", "motion M() { CreateScrollBar() }", 20503},
      {"reserved word in a method", "class C { method Go() { WaitKey(); } }", 20510},
      {"command absent from constructors", "class C { method C() { Blur(); } }", 20510},
      {"command reserved in constructors", "class C { method C() { Move(); } }", 20510},
      {"log name in a motion", "motion M() { LogTitle(); }", 20510},
      // A function reads a statement that is not a control word or a type as an expression.
      {"command in a function", "function void F() { CreateScrollBar(); }", 20512},
      {"statement starting with a number", "motion M() { 1; }", 20510},
      {"argument list without a name", "motion M() { CreateScrollBar(x = 1,); }", 20506},
      {"argument list ended by a semicolon", "motion M() { CreateScrollBar(x = 1; }", 20506},
      {"void parameter", "motion M(void $a) { }", 20506},
      {"parameter of no type", "motion M(foo $a) { }", 20506},
      {"default of another type", "motion M(int $a = \"x\") { }", 20506},
      {"default in a function's parameters", "function void F(int $a = 1) { }", 20506},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = CompileText(c.source);
    EXPECT_FALSE(outcome.compiled);
    // One mistake, one box: the file's report of it would only repeat it.
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].caption, "Pavane - Sintax Error");
    EXPECT_NE(outcome.boxes[0].text.find("-" + std::to_string(c.fileCode) + "-"), std::string::npos)
        << outcome.boxes[0].text;
  }
}

TEST(ScriptCompiler, FilesThatCannotBeIncluded) {
  const Outcome missing = CompileFiles({{"main.txt", "#include \"none.txt\""}});
  ASSERT_FALSE(missing.boxes.empty());
  EXPECT_EQ(missing.boxes[0].caption, "Pavane - Load Error");

  // A file on its own include chain would be read without end.
  const Outcome cycle = CompileFiles({{"main.txt", "#include \"a.txt\""}, {"a.txt", "#include \"main.txt\""}});
  ASSERT_EQ(cycle.boxes.size(), 1u);
  EXPECT_NE(cycle.boxes[0].text.find("-20503-7 "), std::string::npos) << cycle.boxes[0].text;

  // Includes nest as deep as the stack can grow; a chain that does not end (a path spelled
  // another way each time escapes the test of names, so a chain of many distinct files stands
  // for it) ends at the count of files read.
  const auto chain = [](int files) {
    std::map<std::string, std::string> chain = {{"main.txt", "#include \"f1.txt\""}};
    for (int i = 1; i < files; ++i) chain["f" + std::to_string(i) + ".txt"] = "#include \"f" + std::to_string(i + 1) + ".txt\"";
    chain["f" + std::to_string(files) + ".txt"] = "int $deepest = 1;";
    return chain;
  };
  EXPECT_TRUE(CompileFiles(chain(1000)).compiled);
  const Outcome endless = CompileFiles(chain(1100));
  ASSERT_FALSE(endless.boxes.empty());
  EXPECT_NE(endless.boxes[0].text.find("-20503-7 "), std::string::npos) << endless.boxes[0].text;
}

// A file that includes the next one twice, and so on for N files, reads 2^(N+1) - 1 files (N = 40
// would never end): a compilation reads at most kMaxFilesRead files in all.
TEST(ScriptCompiler, IncludeDiamondsAreBounded) {
  const auto diamond = [](int depth) {
    const auto twice = [](int file) {
      const std::string line = "#include \"d" + std::to_string(file) + ".txt\"\n";
      return line + line;
    };
    std::map<std::string, std::string> files = {{"main.txt", twice(1)}};
    for (int i = 1; i < depth; ++i) files["d" + std::to_string(i) + ".txt"] = twice(i + 1);
    files["d" + std::to_string(depth) + ".txt"] = "";
    return files;
  };
  static_assert(CScriptCompiler::kMaxFilesRead == 1024);
  EXPECT_TRUE(CompileFiles(diamond(9)).compiled);  // 1023 files
  for (const int depth : {10, 40}) {
    SCOPED_TRACE(depth);
    const Outcome wide = CompileFiles(diamond(depth));
    EXPECT_FALSE(wide.compiled);
    ASSERT_FALSE(wide.boxes.empty());
    EXPECT_NE(wide.boxes[0].text.find("-20503-7 "), std::string::npos) << wide.boxes[0].text;
  }
}

// Blocks nest by recursion, as deep as the stack can grow; where it can grow no more, the block is
// a syntax error, not a stack overflow.
TEST(ScriptCompiler, BlocksNestAsDeepAsTheStackCanGrow) {
  const auto nest = [](int depth) { return "motion M() " + std::string(depth, '{') + std::string(depth, '}'); };
  EXPECT_TRUE(CompileText(nest(10000)).compiled);
  const size_t bound = SetStackPiecesBound(0);
  const Outcome outcome = CompileText(nest(200000));
  SetStackPiecesBound(bound);
  EXPECT_FALSE(outcome.compiled);
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_NE(outcome.boxes[0].text.find("-20503-7 "), std::string::npos);
}

// Element types and expressions (a member's value, computed as it compiles) nest by recursion
// too, as deep as the stack can grow; where it can grow no more, the type or the expression is a
// syntax error, not a stack overflow.
TEST(ScriptCompiler, ElementTypesAndExpressionsNestAsDeepAsTheStackCanGrow) {
  const struct {
    const char* head;
    const char* open;
    const char* inner;
    const char* close;
    const char* tail;
    int depth;  // compiles
    const char* error;
  } cases[] = {
      {"map<string, ", "vector<", "int", ">", "> $m;", 10000, "-20503-16 "},
      {"command $c = ", "@a(x=", "1", ")", ";", 20000, "-20604-18 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const auto nested = [&c](int depth) { return c.head + Nested(depth, c.open, c.inner, c.close) + c.tail; };
    EXPECT_TRUE(CompileText(nested(c.depth)).compiled);
    const size_t bound = SetStackPiecesBound(0);
    const Outcome outcome = CompileText(nested(200000));
    SetStackPiecesBound(bound);
    EXPECT_FALSE(outcome.compiled);
    ASSERT_FALSE(outcome.boxes.empty());
    EXPECT_NE(outcome.boxes[0].text.find(c.error), std::string::npos) << outcome.boxes[0].text;
  }
}

// A body too long for a 16-bit program counter is refused instead of wrapping it.
TEST(ScriptCompiler, BodiesBeyondSixteenBitsAreRefused) {
  std::string body;
  for (int i = 0; i < 70000; ++i) body += "CreateScrollBar(a=$t);";
  const Outcome outcome = CompileText("motion M(int $t = 0) {" + body + "}");
  EXPECT_FALSE(outcome.compiled);
  ASSERT_FALSE(outcome.boxes.empty());
  EXPECT_NE(outcome.boxes[0].text.find("-20503-19 "), std::string::npos);
  // Refused as soon as the body, or a block of it, passes the limit: the unknown name after it is
  // never read (a body of millions of statements would otherwise be compiled whole first).
  for (const std::string& source : {"motion M(int $t = 0) {" + body + "int $x = $nope; }",
                                    "motion M(int $t = 0) { {" + body + "int $x = $nope; } }"}) {
    const Outcome early = CompileText(source);
    EXPECT_FALSE(early.compiled);
    ASSERT_FALSE(early.boxes.empty());
    EXPECT_NE(early.boxes[0].text.find("-20503-19 "), std::string::npos) << early.boxes[0].text;
  }
}

// Names of locals are looked up, for every declaration and use, without scanning the method's
// locals; #base_instruction arguments merge with each other and with a call's without scanning
// either list. Quadratic steps would take seconds at these sizes.
TEST(ScriptCompiler, ManyLocalsAndBaseArgumentsCompileWithoutScans) {
  std::string locals = "int $v0 = 1;";
  for (int i = 1; i < 30000; ++i) locals += "int $v" + std::to_string(i) + " = $v0;";
  EXPECT_TRUE(CompileText("motion M() {" + locals + "{ int $v0 = 2; int $w = $v0 + $v29999; } }").compiled);

  std::string defaults;
  std::string given;
  for (int i = 0; i < 30000; ++i) {
    defaults += (i == 0 ? "a" : ", a") + std::to_string(i) + "=1";
    given += (i == 0 ? "a" : ", a") + std::to_string(i) + "=$t";
  }
  const std::string directive = "#base_instruction CreateScrollBar(" + defaults + ")\n";
  const Outcome merged =
      CompileText(directive + directive + "motion M(int $t = 0) { CreateScrollBar(" + given + ", b=$t); }");
  ASSERT_TRUE(merged.compiled) << (merged.boxes.empty() ? "" : merged.boxes[0].text);
}

TEST(CommandTables, WordsAndContexts) {
  const CCommandTables& tables = GetCommandTables();
  EXPECT_EQ(tables.motionCommands.GetEntries().size(), 98u);
  EXPECT_EQ(tables.methodCommands.GetEntries().size(), 98u);
  EXPECT_EQ(tables.constructorCommands.GetEntries().size(), 99u);
  size_t handled = 0;
  for (const auto& [name, handler] : tables.constructorCommands.GetEntries()) handled += handler != nullptr;
  EXPECT_EQ(handled, 38u);
  for (const CStatementTable* table : {&tables.motionStatements, &tables.methodStatements,
                                       &tables.constructorStatements, &tables.functionStatements}) {
    EXPECT_EQ(table->GetEntries().size(), 20u);
  }
  const auto handles = [](const CStatementTable& table, const char* word) { return *table.Find(word) != nullptr; };
  EXPECT_TRUE(handles(tables.functionStatements, "return"));
  EXPECT_FALSE(handles(tables.constructorStatements, "return"));
  EXPECT_FALSE(handles(tables.methodStatements, "select"));
  EXPECT_TRUE(handles(tables.constructorStatements, "operate"));
  EXPECT_FALSE(handles(tables.functionStatements, "operate"));
}

}  // namespace
}  // namespace kvq
