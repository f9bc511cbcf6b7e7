// Function bodies run in one name scope of their own (the object lends its names) exactly as they
// run through the object's Evaluate and Execute: the same values, the same wrap-around and the
// same refusals, for every kind of value.
#include "script/compiler/function_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "tests/support/memory_compile.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/small_stack_thread.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

// What a run gives: the value's text and kind, or the kind of failure.
struct RunOutcome {
  std::string text;
  int32_t kind = 0;
  std::string failure;

  bool operator==(const RunOutcome& other) const {
    return text == other.text && kind == other.kind && failure == other.failure;
  }
};

std::ostream& operator<<(std::ostream& out, const RunOutcome& outcome) {
  return out << (outcome.failure.empty() ? outcome.text + " (kind " + std::to_string(outcome.kind) + ")"
                                         : "failure " + outcome.failure);
}

// Compiles "<before> function <type> f() { <body> } <after>" and calls f() on a table scope that
// lends its names to the run or not and whose variables are the file's members.
RunOutcome RunFunction(const std::string& type, const std::string& body, bool lendNames, const std::string& before = "",
                    const std::string& after = "") {
  CScriptClass compiled;
  {
    CRecordedMessageBoxes compileBoxes;
    try {
      test::CompileFromMemory({{"f.txt", before + "\nfunction " + type + " f() {\n" + body + "\n}\n" + after}}, "f.txt",
                              nullptr, nullptr, 500, compiled);
    } catch (...) {
      ADD_FAILURE() << "does not compile";
      return {"", 0, "does not compile"};
    }
  }
  const CScriptMethod* function = compiled.GetMembers().FindFunction("f");
  if (!function) return {"", 0, "does not compile"};
  test::CTableScope object;
  object.lendNames = lendNames;
  object.variables = compiled.GetMembers().GetDeclarations();
  RunOutcome outcome;
  CRecordedMessageBoxes boxes;
  try {
    CVariant result;
    function->CallFunction(result, object, {});
    outcome.text = result.ToText();
    outcome.kind = result.GetKind();
  } catch (const CException& e) {
    outcome.failure = typeid(e).name();
  }
  for (const auto& box : boxes.GetBoxes()) outcome.failure += " | " + box.caption + ": " + box.text;
  EXPECT_EQ(object.GetScopeStack().GetFrameCount(), outcome.failure.empty() ? 0 : 1);
  return outcome;
}

TEST(FunctionRuns, OwnScopeAndObjectGiveTheSameOutcomes) {
  const struct {
    const char* type;
    const char* body;
    const char* expected;  // the value's text; "" where the run fails
  } cases[] = {
      // ints, their wrap-around and their refusals
      {"int", "int $x = 1; $x = $x + 2147483647; return $x;", "-2147483648"},
      {"int", "int $x = 3; int $m = 65536; $x = $x * $m * $m; return $x;", "0"},
      {"int", "int $x = 0 - 2147483647 - 1; int $m = -1; $x = $x / $m; return $x;", "-2147483648"},
      {"int", "int $x = 7; int $z = 0; $x = $x / $z; return $x;", ""},
      {"int", "int $x = 7; int $z = 0; $x /= $z; return $x;", ""},
      {"int", "int $x = 7; $x += 3; $x -= 1; $x *= 2; $x /= 4; return $x;", "4"},
      {"int", "int $s = 0; int $i = 0; while ($i < 10) { $s = $s + $i * 2; $i = $i + 1; } return $s;", "90"},
      {"int", "int $x = 5; $x++; ++$x; $x--; return $x;", "6"},
      // reals and percents
      {"float", "float $x = 1.5; $x = $x * 2.0 + 0.25; return $x;", "3.25"},
      {"float", "float $x = 1.5; float $z = 0.0; $x /= $z; return $x;", ""},
      {"float", "float $x = 1.0; while ($x < 100.0) { $x *= 3.0; } return $x;", "243.0"},
      {"percent", "percent $p = 50%; $p = $p * 50%; $p += 1%; return $p;", "26.0%"},
      // strings
      {"string", "string $x = \"a\"; $x = $x + \"b\"; $x += \"c\"; $x = $x; return $x;", "\"abc\""},
      {"string", "string $x = \"\"; int $i = 0; while ($x != \"aaa\") { $x += \"a\"; $i++; } return $x;", "\"aaa\""},
      // mixed: bool results of non-int operands, an int assigned from a conversion
      {"bool", "bool $b = false; $b = 1 < 2 && \"a\" == \"a\"; return $b;", "true"},
      {"int", "int $x = 1; $x = 2.5 > 1.0 ? $x + 1 : $x - 1; return $x;", "2"},
      // locals declared in a block at every pass of a loop
      {"int", "int $t = 0; int $i = 0; while ($i < 3) { int $k = $i * 10; $t += $k; $i++; } return $t;", "30"},
      {"int", "int $x = 1; if (2.0 > 1.5) { $x = 2; } else { $x = 3; } return $x;", "2"},
      // int statements and conditions over locals: every comparison, moves, compound steps
      {"int",
       "int $a = 7; int $b = 3; int $c = 0; if ($a > $b) { $c += 1; } if ($a >= 7) { $c += 10; } "
       "if ($b <= 2) { $c += 100; } if ($a != $b) { $c += 1000; } if ($a == 7) { $c += 10000; } "
       "if ($a < $b) { $c += 100000; } return $c;",
       "11011"},
      {"int", "int $x = 5; int $y = 0; $y = $x; $x = 3; $y = $y * 10 + $x; $y -= 2; $y /= 3; return $y;", "17"},
      {"int", "int $x = 0 - 2147483647 - 1; int $m = -1; $x /= $m; $x = $x - 1; return $x;", "2147483647"},
      {"int", "int $x = 9; int $z = 0; $x = $x + $x / $z; return $x;", ""},
      // more operands waiting at once than int code holds
      {"int",
       "int $a = 2; int $r = 0; $r = $a * $a + ($a * $a + ($a * $a + ($a * $a + ($a * $a + ($a * $a + "
       "($a * $a + ($a * $a + ($a * $a + $a * $a)))))))); return $r;",
       "40"},
      // a block local that only some passes declare
      {"int", "int $t = 0; int $i = 0; while ($i < 4) { if ($i > 1) { int $k = $i; $t += $k; } $i++; } return $t;", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " f() { " + c.body + " }");
    const RunOutcome direct = RunFunction(c.type, c.body, true);
    const RunOutcome general = RunFunction(c.type, c.body, false);
    EXPECT_EQ(direct, general);
    if (direct.failure == "does not compile") continue;
    if (*c.expected) {
      EXPECT_EQ(direct.text, c.expected);
    } else {
      EXPECT_FALSE(direct.failure.empty()) << direct;
    }
  }
}

// Members declared after the body sort before the ones it names, or between them: the body still
// reads and writes its own.
TEST(FunctionRuns, MembersDeclaredAfterTheBodyLeaveItsMembersInPlace) {
  const struct {
    const char* before;
    const char* body;
    const char* after;
    const char* expected;
  } cases[] = {
      {"int $m = 5;", "return $m * 2;", "int $a = 1;", "10"},
      {"int $m = 5; int $z = 7;", "$z = $z + $m; return $z;", "int $n = 1; int $b = 2;", "12"},
      {"string $s = \"x\";", "$s += \"y\"; return $s;", "int $a = 0; float $r = 1.0;", "\"xy\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " f() { " + c.body + " } " + c.after);
    const char* type = c.expected[0] == '"' ? "string" : "int";
    const RunOutcome direct = RunFunction(type, c.body, true, c.before, c.after);
    EXPECT_EQ(direct, RunFunction(type, c.body, false, c.before, c.after));
    EXPECT_EQ(direct.text, c.expected) << direct;
  }
}

// A function runs as many entries as it takes, whether its int statements run as int code or
// through the object: a loop of millions of entries asks nothing.
TEST(FunctionRuns, LongLoopsRunToTheirEndEitherWay) {
  for (const int passes : {3, 1000000}) {
    CScriptClass compiled;
    test::CompileFromMemory({{"loop.txt", "function int f() { int $i = 0; while ($i < " + std::to_string(passes) +
                                              ") { $i = $i + 1; } return $i; }"}},
                            "loop.txt", nullptr, nullptr, 500, compiled);
    const CScriptMethod* function = compiled.GetMembers().FindFunction("f");
    ASSERT_NE(function, nullptr);
    for (const bool lendNames : {true, false}) {
      SCOPED_TRACE(std::to_string(passes) + (lendNames ? " passes, own scope" : " passes, through the object"));
      test::CTableScope object;
      object.lendNames = lendNames;
      CRecordedMessageBoxes boxes;
      CVariant result;
      function->CallFunction(result, object, {});
      EXPECT_EQ(result.GetInt(), passes);
      EXPECT_TRUE(boxes.GetBoxes().empty());
    }
  }
}

// The value a function of that result type and body gives, run through the object.
CVariant FunctionResult(const std::string& type, const std::string& body) {
  CScriptClass compiled;
  test::CompileFromMemory({{"f.txt", "function " + type + " f() {\n" + body + "\n}\n"}}, "f.txt", nullptr, nullptr, 500,
                          compiled);
  const CScriptMethod* function = compiled.GetMembers().FindFunction("f");
  if (!function) throw std::runtime_error("f does not compile");
  test::CTableScope object;
  CVariant result;
  function->CallFunction(result, object, {});
  return result;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// A script that wraps a value in itself in a loop nests it as deep as it runs: no level limit.
// Each pass copies the value, so the loop's time grows with the square of the depth; 250
// levels, on a thread whose small stack the walks of the value leave for fresh pieces of stack,
// show the copies, comparisons, texts, records and destruction past the end of a stack.
TEST(FunctionRuns, ValuesWrappedInALoopNestAsDeepAsTheLoopRuns) {
  constexpr int kDepth = 250;
  const struct {
    const char* wrap;
    const char* opening;
    const char* closing;
  } cases[] = {
      {"@a(x=$v)", "@a(x=", ")"},
      {"{ $v }", "vector{", "}"},
      {"@a(x={ $v })", "@a(x=vector{", "})"},
  };
  test::RunOnSmallStack(size_t{256} << 10, [&cases] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.wrap);
      CRecordedMessageBoxes boxes;
      const CVariant value = FunctionResult("variant", "variant $v = 7; int $i = 0; while ($i < " +
                                                           std::to_string(kDepth) + ") { $v = " + c.wrap +
                                                           "; $i++; } return $v;");
      EXPECT_TRUE(boxes.GetBoxes().empty());
      EXPECT_EQ(value.ToText(), Repeated(c.opening, kDepth) + "7" + Repeated(c.closing, kDepth));
      const CVariant copy = value;
      EXPECT_TRUE(copy.Equals(value));
      EXPECT_EQ(VariantOrderCompare(copy, value), 0);
      CSerialStream writing(true);
      writing.TransferObject(const_cast<CVariant&>(value));
      CSerialStream reading(writing.GetBytes());
      CVariant back;
      reading.TransferObject(back);
      EXPECT_TRUE(back.Equals(value));
    }
  });
}

}  // namespace
}  // namespace kvq
