// Every control statement compiled from engine script text and run on a stage over the scene
// frame driver: the values the scripts compute, the code layouts they compile to and their
// errors.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "foundation/application.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/select_instruction.h"
#include "script/runtime/statement_instructions.h"
#include "tests/support/headless_window.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// The value of $r after main.txt's Main (with the members int $r = 0, int $x and int $i = 0)
// has run to its end in one frame.
int RunForResult(const std::string& body, int x = 0, const std::string& extra = std::string()) {
  // Each body gets its own stage, so no variable or open scope carries over from one case to the
  // next.
  CScriptStageDriver stage;
  try {
    // The value of x is written into the source as the initial value of $x, and extra lands at
    // file level before Main, so it can declare the motions and functions that the body calls.
    stage.Load({{"main.txt", "int $r = 0;\nint $x = " + std::to_string(x) + ";\nint $i = 0;\n" + extra +
                                 "\nmotion Main() {\n" + body + "\n}\n"}});
    stage.Start();
    // A frame of zero milliseconds gives the script no time to pass, so a body with a wait longer
    // than 0 would fail the finished check below.
    stage.RunFrame(0);
  } catch (const CException_Internal&) {
    // ADD_FAILURE records the failure without stopping the test, so the remaining cases still run.
    // No case expects -1, so the value cannot pass for a result.
    ADD_FAILURE() << "failed: " << body;
    return -1;
  }
  EXPECT_TRUE(stage.IsFinished()) << body;
  // A break, continue or return that jumped out without closing its scopes could still compute the
  // right value. The leftover frames give it away here.
  EXPECT_EQ(stage.GetScopeStack().GetFrameCount(), 0) << "frames left open by: " << body;
  return stage.ValueOf("r").GetInt();
}

TEST(ControlStatements, ScriptsComputeTheirValues) {
  // Each case is a body, the initial $x and the expected $r. In the nested loop case the inner
  // break leaves $j at 2 in each of three outer rounds, which gives 6. In the first switch $x = 1
  // gives 10, not 99 or 20, so a case does not fall through into the section after it.
  const struct {
    const char* body;
    int x;
    int expected;
  } cases[] = {
      {"if ($x == 1) operate $r = 10; else operate $r = 20;", 1, 10},
      {"if ($x == 1) operate $r = 10; else operate $r = 20;", 2, 20},
      {"if ($x == 1) { operate $r = 10; } operate $r = $r + 1;", 2, 1},
      {"if ($x == 1) operate $r = 10; else { }", 1, 10},
      {"while ($i < 5) { operate $i = $i + 1; } operate $r = $i;", 0, 5},
      {"while ($i < 5) { if ($i == 3) break; operate $i = $i + 1; } operate $r = $i;", 0, 3},
      // continue goes back to the condition: 1 + 3 + 5 + 6.
      {"while ($i < 6) { operate $i = $i + 1; if ($i == 2) continue; if ($i == 4) continue; operate $r = $r + $i; }",
       0, 15},
      {"do { operate $r = $r + 1; } while ($r < 4)", 0, 4},
      {"do { operate $r = $r + 1; } while ($r > 100)", 0, 1},
      // continue restarts a do body without testing the condition.
      {"do { operate $i = $i + 1; if ($i < 3) continue; operate $r = $i; } while ($x == 1)", 0, 3},
      {"for (int $k = 0; $k < 4; $k = $k + 1) { operate $r = $r + $k; }", 0, 6},
      {"for (int $k = 0; $k < 3; $k = $k + 1) { if ($k == 1) continue; operate $r = $r + 10; }", 0, 20},
      {"for (;;) { break; } operate $r = 1;", 0, 1},
      {"for (;;) { operate $r = $r + 1; if ($r == 5) break; }", 0, 5},
      {"for ($i = 2; $i < 5;) { operate $i = $i + 1; operate $r = $r + 1; }", 0, 3},
      // Locals inside loop bodies: the inner break leaves only the inner loop.
      {"while ($i < 3) { operate $i = $i + 1; int $j = 0; while (1 == 1) { operate $j = $j + 1; if ($j == 2) break; }"
       " operate $r = $r + $j; }",
       0, 6},
      {"switch ($x) { case 1: operate $r = 10; default: operate $r = 99; case 2: operate $r = 20; }", 1, 10},
      {"switch ($x) { case 1: operate $r = 10; default: operate $r = 99; case 2: operate $r = 20; }", 2, 20},
      {"switch ($x) { case 1: operate $r = 10; default: operate $r = 99; case 2: operate $r = 20; }", 3, 99},
      {"switch ($x) { case 1: operate $r = 10; case 2: operate $r = 20; } operate $r = $r + 1;", 5, 1},
      {"switch (\"b\") { case \"a\": operate $r = 1; case \"b\": operate $r = 2; }", 0, 2},
      // Values compare with their type: a float never meets an int case.
      {"switch (1.0) { case 1: operate $r = 1; default: operate $r = 2; }", 0, 2},
      {"switch ($x) { default: operate $r = 7; }", 0, 7},
      {"operate { $r = 3; $r = $r * 2; }", 0, 6},
      {"label \"a\"; operate $r = 1; label \"b\";", 0, 1},
      {"unpass while ($i < 2) { operate $i = $i + 1; } operate $r = $i;", 0, 2},
      {"unpass() { operate $r = 4; } pass() { operate $r = $r + 1; }", 0, 5},
      {"wait 0; operate $r = 8;", 0, 8},
      {"call Add(a=5); call Add(a=$x); call Add();", 4, 10},
      {"call Stop(); operate $r = 1;", 0, 0},
      {"operate $r = Sum(4);", 0, 10},
      // A return inside operate leaves the method and pops its frame.
      {"operate { $r = 1; return; } operate $r = 2;", 0, 1},
  };
  // Add shows that return ends a motion, since the 1000 after it never reaches $r. With $x = 4 the
  // three calls add 5, 4 and the default 1, which makes 10. Stop ends the whole script, not just
  // itself, so the caller's next statement does not run and $r stays 0. Sum(4) is 1 + 2 + 3 + 4 =
  // 10.
  const std::string extra =
      "motion Add(int $a = 1) { operate $r = $r + $a; return; operate $r = 1000; }\n"
      "motion Stop() { finish; }\n"
      "function int Sum(int $n) { int $s = 0; for (int $k = 1; $k <= $n; $k = $k + 1) { $s = $s + $k; } return $s; }\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    CRecordedMessageBoxes boxes;
    EXPECT_EQ(RunForResult(c.body, c.x, extra), c.expected);
  }
}

TEST(ControlStatements, FarCallRunsAMethodOfAnotherScript) {
  CScriptStageDriver stage;
  // Both files declare $r, yet they share one variable here: Go stores 3 * 10 = 30, and Main then
  // adds 1 to that same value, giving 31. A separate $r for each file would leave Main with 1.
  stage.Load({{"main.txt", "int $r = 0;\nmotion Main() { far_call \"sub.txt\", Go(v=3); operate $r = $r + 1; }"},
              {"sub.txt", "int $r = 0;\nmotion Go(int $v = 0) { operate $r = $v * 10; }"}});
  stage.Start();
  stage.RunFrame(0);
  EXPECT_EQ(stage.ValueOf("r").GetInt(), 31);
}

// Runs main.txt's Main for one frame inside its main loop and tells whether the loop goes on.
class CScriptLoopApplication : public CApplication {
 public:
  // Both starting values are ones the test refuses, so a main loop that never ran cannot pass.
  bool goesOn = true;
  int result = -1;

 protected:
  // The stage lives inside the main loop, so the result has to be copied out before the loop
  // returns and the stage is gone.
  void MainLoop() override {
    CScriptStageDriver stage;
    stage.Load({{"main.txt", "int $r = 0;\nmotion Main() { quit; operate $r = 1; }"}});
    stage.Start();
    stage.RunFrame(17);
    result = stage.ValueOf("r").GetInt();
    // Asked only after the frame, because the script's quit takes effect on the loop through the
    // message pump, which then answers false.
    goesOn = PumpMessages();
  }
};

TEST(ControlStatements, QuitEndsTheMainLoopAndTheScriptsFrame) {
  // Declared before the application so that the window is there for the whole run and is destroyed
  // after the application.
  CHeadlessWindowScope window;
  CScriptLoopApplication application;
  EXPECT_EQ(application.Run(), 0);
  EXPECT_FALSE(application.goesOn);
  EXPECT_EQ(application.result, 0) << "nothing runs after quit in its frame";
}

TEST(ControlStatements, ReadySectionsReachTheStage) {
  CScriptStageDriver stage;
  stage.Load({{"main.txt", "int $t = 250;\nmotion Main() { ready() { } ready(time=$t) { } }"}});
  stage.Start();
  stage.RunFrame(0);
  // A section without a time reports 0, and the other reads $t when it runs. Each section is
  // closed before the next opens, and both pass within one frame of zero milliseconds.
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginReady 0", "EndReady", "BeginReady 250", "EndReady"}));
}

// One line per entry of a compiled body: jumps with their offsets, scopes with their levels.
std::string Describe(const CScriptMethod& method) {
  // Turns compiled code into text that a test can compare with a literal. Statements with a
  // structure of their own print their offsets or levels, expressions print only expr, and the
  // rest falls back to the type number. A change inside an expression therefore does not show in
  // the layout.
  std::ostringstream out;
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CInstruction& instruction = method.GetCodeEntry(i)->GetInstruction();
    if (i) out << " | ";
    if (const auto* jump = dynamic_cast<const CJumpInstruction*>(&instruction)) {
      out << "jump " << jump->GetOffset();
    } else if (const auto* test = dynamic_cast<const CConditionalJump*>(&instruction)) {
      // The offset is followed when the condition is false. A true condition goes on with the next
      // entry.
      out << "if-not " << test->GetOffset();
    } else if (const auto* scope = dynamic_cast<const CScopeInstruction*>(&instruction)) {
      // Indexed by the scope operation's number, so the order of the names must match the order of
      // the operations. Number 0 has no name.
      static const char* const kNames[] = {"", "frame", "end-frame", "scope", "end-scopes"};
      out << kNames[scope->GetOperation()] << ' ' << scope->GetLevel();
    } else if (const auto* choice = dynamic_cast<const CSwitchInstruction*>(&instruction)) {
      out << "switch";
      // Case offsets count from the entry after the switch, as those of jumps do from the entry
      // after the jump.
      for (const auto& [value, offset] : choice->GetCases()) out << ' ' << value.ToText() << ':' << offset;
      out << " default:" << choice->GetDefault();
    } else if (const auto* select = dynamic_cast<const CSelectInstruction*>(&instruction)) {
      out << "select";
      for (const auto& item : select->GetChoices()) out << ' ' << item.label << ':' << item.offset;
    } else if (dynamic_cast<const CExpressionInstruction*>(&instruction)) {
      out << "expr";
    } else {
      out << "type " << instruction.GetTypeId();
    }
  }
  return out.str();
}

// Compiles without starting the script, so a body that would wait or loop forever can be described
// too.
std::string LayoutOf(const std::string& body) {
  CScriptStageDriver stage;
  stage.Load({{"main.txt", "int $a = 0;\nmotion Main() {\n" + body + "\n}\n"}});
  // The class is only borrowed from the stage, so it has to be described before the function
  // returns. The text handed back is independent of both.
  const CScriptClass* compiled = stage.FindClass("main.txt");
  return Describe(*compiled->GetMembers().GetMethod("Main"));
}

// A jump at entry n goes to entry n + 1 + offset, counted from 0. In the while loop with a break,
// if-not 5 at entry 1 leads to entry 7, the end of the frame, and jump -6 at entry 6 leads back to
// entry 1, the condition. The break's jump 2 at entry 4 also reaches 7.
TEST(ControlStatements, CodeLayouts) {
  // The end-scopes entry comes before the jump of a break or continue, because the jump skips the
  // normal closing of the blocks. In the counted for loop continue is jump 0 at entry 5, which
  // lands on the step at entry 6. In the do loop it is jump -2 at entry 2, which lands on entry 1,
  // the body's start, and so passes over the condition.
  const struct {
    const char* body;
    // In the switch layout the default body is placed last although it is written second. The
    // switch is entry 1, so offset 0 is entry 2 for case 1, offset 2 is entry 4 for case 2 and
    // offset 3 is entry 5 for the default. The empty case 2 still has its jump 1, which carries it
    // past the default to the end of the frame at entry 6.
    const char* layout;
  } cases[] = {
      {"if ($a == 1) { }", "frame 0 | if-not 0 | end-frame 0"},
      {"if ($a == 1) operate $a = 1; else { }", "frame 0 | if-not 1 | expr | end-frame 0"},
      {"if ($a == 1) operate $a = 1; else operate $a = 2;", "frame 0 | if-not 2 | expr | jump 1 | expr | end-frame 0"},
      {"while ($a < 1) { if ($a == 0) break; operate $a = 1; }",
       "frame 0 | if-not 5 | if-not 2 | end-scopes 2 | jump 2 | expr | jump -6 | end-frame 0"},
      {"while ($a < 1) { continue; }", "frame 0 | if-not 3 | end-scopes 2 | jump -3 | jump -4 | end-frame 0"},
      {"do { break; } while ($a < 1)", "frame 0 | end-scopes 2 | jump 2 | if-not 1 | jump -4 | end-frame 0"},
      {"do { continue; } while ($a < 1)", "frame 0 | end-scopes 2 | jump -2 | if-not 1 | jump -4 | end-frame 0"},
      {"for (;;) { break; }", "frame 0 | end-scopes 3 | jump 1 | jump -3 | end-frame 0"},
      {"for (int $i = 0; $i < 2; $i = $i + 1) { continue; }",
       "frame 0 | scope 2 | type 30023 | if-not 4 | end-scopes 3 | jump 0 | expr | jump -5 | end-scopes 2 | end-frame 0"},
      {"switch ($a) { case 1: operate $a = 1; default: operate $a = 3; case 2: { } }",
       "frame 0 | switch 1:0 2:2 default:3 | expr | jump 2 | jump 1 | expr | end-frame 0"},
      {"select { case \"A\": operate $a = 1; case \"B\": operate $a = 2; }",
       "frame 0 | select A:0 B:2 | expr | jump 1 | expr | end-frame 0"},
      // return leaves before the body's own last entry and pops the frame itself.
      {"return;", "frame 0 | end-frame 0 | type 10005 | end-frame 0"},
      {"wait 500; wait $a; label \"x\";", "frame 0 | type 10000 | type 30026 | type 10006 | end-frame 0"},
      {"call Go(x=1); quit; finish;", "frame 0 | type 30024 | type 30030 | type 30031 | end-frame 0"},
      {"ready(time=1000) { }", "frame 0 | type 30032 | type 30033 | end-frame 0"},
      {"WaitKey(); WaitDecor(); WaitSound(); Wait(time=5);",
       "frame 0 | type 30007 | type 30005 | type 30006 | type 30008 | end-frame 0"},
      {"operate { $a = 3; $a = 4; }", "frame 0 | expr | expr | end-frame 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(LayoutOf(c.body), c.layout);
  }
}

// These errors must come up while the source is compiled: nothing is started, so an error found
// only when the statement runs would not count.
TEST(ControlStatements, RefusedSources) {
  // The break cases show that an enclosing loop is not enough: a switch or a ready block between
  // the break and its loop makes it an error. Some cases have an accepted twin in
  // AcceptedEdgeSources, such as the WaitKey limit given as a number instead of text.
  const struct {
    const char* name;
    const char* source;
  } cases[] = {
      {"break outside a loop", "motion Main() { break; }"},
      {"break leaving a switch", "int $a;\nmotion Main() { while (1 == 1) { switch ($a) { case 1: break; } } }"},
      {"repeated case", "int $a;\nmotion Main() { switch ($a) { case 1: { } case 1: { } } }"},
      {"empty switch", "int $a;\nmotion Main() { switch ($a) { } }"},
      {"second default", "int $a;\nmotion Main() { switch ($a) { default: { } default: { } } }"},
      {"case not constant", "int $a;\nmotion Main() { switch ($a) { case $a: { } } }"},
      {"do without while", "motion Main() { do { } until (1 == 1) }"},
      {"select default", "motion Main() { select { default: { } } }"},
      {"repeated select label", "motion Main() { select { case \"A\": { } case \"A\": { } } }"},
      {"empty select", "motion Main() { select { } }"},
      {"break in a ready block", "motion Main() { while (1 == 1) { ready() { break; } } }"},
      {"return with a value in a motion", "motion Main() { return 1; }"},
      {"return with a value in operate", "function int F() { return 1; }\nmotion Main() { operate { return 1; } }"},
      {"wrong return type", "function int F() { return 1.5; }"},
      {"wait of a float", "motion Main() { wait 1.5; }"},
      {"label twice in one body", "motion Main() { label \"a\"; label \"a\"; }"},
      {"WaitKey limit as text", "motion Main() { WaitKey(limit=\"3000\"); }"},
      {"pass with a parameter", "motion Main() { pass(x=1) { } }"},
      {"ready with a float time", "motion Main() { ready(time=1.0) { } }"},
      {"ready with another argument", "motion Main() { ready(t=1000) { } }"},
      {"WaitDecor in lower case", "motion Main() { WaitDecor(action=\"move\"); }"},
      {"Wait with a bad word and no list", "motion Main() { Wait(decor_action=\"Fly\"); }"},
      {"Wait of a negative time", "motion Main() { Wait(time=-5); }"},
      {"call of a literal", "motion Main() { call \"Open\"(); }"},
      {"call without a list", "motion Main() { call Open; }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so a box left by an earlier source cannot satisfy the check for
    // this one.
    CRecordedMessageBoxes boxes;
    CScriptStageDriver stage;
    EXPECT_THROW(stage.Load({{"main.txt", c.source}}), CException_Internal);
    // The exception alone is not enough: the script's writer must also have been shown a message.
    EXPECT_FALSE(boxes.GetBoxes().empty());
  }
}

TEST(ControlStatements, AcceptedEdgeSources) {
  // These sources lie just beside refused ones. A switch with only a default is allowed while an
  // empty one is not, and a return inside operate is allowed as long as it has no value. A variant
  // function may return text, where an int function may not return a float.
  const char* const sources[] = {
      // Labels are per body: the same label in two methods is allowed.
      "motion A() { label \"x\"; }\nmotion B() { label \"x\"; }",
      // A plain return inside operate compiles whatever function came before.
      "function int F() { return 1; }\nmotion Main() { operate { return; } }",
      "function variant F() { return \"a\"; }",
      "int $a;\nmotion Main() { switch ($a) { default: { } } }",
      "motion Main() { WaitKey(); WaitKey(limit=3000); Wait(time=0, decor=\"a\"); WaitDecor(); WaitSound(); }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    CScriptStageDriver stage;
    // Only loading is checked. The waits in these sources are never run, so the test takes no time
    // and needs no keys, sounds or nodes.
    EXPECT_NO_THROW(stage.Load({{"main.txt", source}}));
  }
}

TEST(ControlStatements, EndlessLoopsAndRecursionShowTheirBoxes) {
  // The error box flags outlast a single stage, so they are cleared here before the test counts on
  // boxes being shown.
  ResetErrorBoxFlags();
  {
    // Declining to go on ends the program.
    CRecordedMessageBoxes boxes(IDNO);
    CScriptStageDriver stage;
    stage.Load({{"main.txt", "motion Main() { while (1 == 1) { } }"}});
    stage.Start();
    // The loop has no wait, so RunFrame could not return by itself. The exception after the
    // declined box is what ends the frame.
    EXPECT_THROW(stage.RunFrame(17), CException_Internal);
    // Stops the test when there is no box, since front() on an empty list is undefined.
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_NE(boxes.GetBoxes().front().caption.find("InfiniteLoop"), std::string::npos);
  }
  {
    // A second recorder is needed because the box from the endless loop would otherwise satisfy
    // the check below.
    CRecordedMessageBoxes boxes(IDNO);
    CScriptStageDriver stage;
    // Main calls itself with nothing to end the chain, so the call depth grows within a single
    // frame until the runtime gives up. Only the presence of a box is checked here, not its
    // caption.
    stage.Load({{"main.txt", "motion Main() { call Main(); }"}});
    stage.Start();
    EXPECT_THROW(stage.RunFrame(17), CException_Internal);
    EXPECT_FALSE(boxes.GetBoxes().empty());
  }
}

}  // namespace
}  // namespace kvq
