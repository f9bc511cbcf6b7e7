#include "script/values/expr_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "platform/stack_room.h"
#include "script/values/command_value.h"
#include "tests/script/values/expression_fixture.h"
#include "tests/support/nested_text.h"
#include "tests/support/small_stack_thread.h"

namespace kvq {
namespace {

using namespace test;

using ExpressionTreeTest = ExpressionTest;

TEST_F(ExpressionTreeTest, BothOperandsOfLogicalOperatorsAreEvaluated) {
  EXPECT_TRUE(Run("$u && yes()").Equals(Bool(false)));
  EXPECT_EQ(Calls("yes"), 1);
  EXPECT_TRUE(Run("$t || yes()").Equals(Bool(true)));
  EXPECT_EQ(Calls("yes"), 2);
  EXPECT_TRUE(Run("$u && ($i = 9) == 9").Equals(Bool(false)));
  EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(9)));
  // Only the chosen value of a conditional runs.
  EXPECT_TRUE(Run("$t ? f() : g()").Equals(Int(1)));
  EXPECT_TRUE(Run("$u ? f() : g()").Equals(Int(2)));
  EXPECT_EQ(Calls("f"), 1);
  EXPECT_EQ(Calls("g"), 1);
  // Operands run left to right.
  EXPECT_TRUE(Run("$i++ * 10 + $i").Equals(Int(100)));
}

// There is no conversion between kinds, and an operand must be of a kind its operator takes.
TEST_F(ExpressionTreeTest, TypeTestRefusals) {
  const char* const refused[] = {
      "$i == 1.0",
      "$i + 1.5",
      "$x + 1",
      "$p * 2",
      "$p + 0.5",
      "$i && $t",
      "!$i",
      "-$t",
      "$s - \"a\"",
      "$t < $u",
      "$k + $k",
      "$k < $k",
      "$cmd + $cmd",
      "$v == $v",
      "$i = 1.0",
      "$i = $any",
      "$i += 1.5",
      "$s *= 2",
      "$t ? 1 : 2.0",
      "$i ? 1 : 2",
      "1 / 0",
      "1.0 / 0.0",
      "5% / 0%",
      "$i / (2 - 2)",
      "$s /= \"a\"",
      "($i = 1) = 2",
      "1 = 2",
      "++1",
      "$i++ = 2",
      "{1}[0] = 2",
      "f().x",
      "f().size()",
      "$i[0]",
      "$l[0]",
      "$v[1.0]",
      "$v[$t]",
      "$nosuch",
      "nosuch()",
      "sin(1)",
      "$pt.z",
      "$i.x",
      "$any.x",
      "$pt.len(1)",
      "$pt.nosuch()",
      "$v.size(1)",
      "$v.push_back(1.5)",
      "$m.insert(1, 1)",
      "$cmd.Param(1)",
      "$i.size()",
      "{1}.size()",
      "@Cmd(a=1 / 0)",
      "{$i, 1 / 0}",
      "f(1)",
      "-\"a\"",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(Compiles(text)) << text;
  }
}

TEST_F(ExpressionTreeTest, ResultTypes) {
  const struct {
    const char* text;
    CScriptType type;
  } cases[] = {
      {"$i + $j * 2", CScriptType(kKindInt)},
      {"$i < $j", CScriptType(kKindBool)},
      {"$s + \"c\"", CScriptType(kKindString)},
      {"{1, 2, 3}", TypeOf(kKindVector, {CScriptType(kKindInt)})},
      {"{1, 2.0}", TypeOf(kKindVector, {CScriptType(kKindVariant)})},
      {"{1, 2.0, 3}", TypeOf(kKindVector, {CScriptType(kKindVariant)})},
      {"{}", TypeOf(kKindVector, {CScriptType(kKindVariant)})},
      {"{$i, 1}", TypeOf(kKindVector, {CScriptType(kKindInt)})},
      {"{{1}, {2}}", TypeOf(kKindVector, {TypeOf(kKindVector, {CScriptType(kKindInt)})})},
      {"$vv[0]", TypeOf(kKindVector, {CScriptType(kKindInt)})},
      {"@Cmd(a=$v, b=$pt)", CScriptType(kKindCommand)},
      {"$pt.x", CScriptType(kKindInt)},
      {"$pt.len()", CScriptType(kKindInt)},
      {"$v.nosuch()", CScriptType()},  // the kind's table answers the empty type, not a refusal
      {"$l.size()", CScriptType(kKindInt)},
      {"$m.at(\"one\")", CScriptType(kKindInt)},
      {"$cmd.Name()", CScriptType(kKindString)},
      {"$i = 3", CScriptType(kKindInt)},
      {"$any = \"text\"", CScriptType(kKindVariant)},
      {"$t ? $i : $j", CScriptType(kKindInt)},
      {"$i + 1 = 2", CScriptType(kKindInt)},  // the sum keeps $i's mark: refused only when it runs
  };
  for (const auto& c : cases) {
    const CCompiledExpression compiled = m_scope.Compile(c.text);
    ASSERT_NE(compiled.GetRoot(), nullptr) << c.text;
    EXPECT_TRUE(compiled.GetType().Equals(c.type)) << c.text;
  }
  // Names keep the mark of storage; results of operations that make new values do not.
  EXPECT_TRUE(TypeOfText("$i").IsLValue());
  EXPECT_TRUE(TypeOfText("$vv[0][0]").IsLValue());
  EXPECT_TRUE(TypeOfText("$t ? $i : $j").IsLValue());
  EXPECT_FALSE(TypeOfText("$i = 1").IsLValue());
  EXPECT_FALSE(TypeOfText("$i++").IsLValue());
  EXPECT_FALSE(TypeOfText("{1}[0]").IsLValue());
}

TEST_F(ExpressionTreeTest, Values) {
  const struct {
    const char* text;
    CVariant value;
  } cases[] = {
      {"$i + $j * 2", Int(9)},
      {"($i + $j) * 2", Int(14)},
      {"$i / $j", Int(2)},
      {"-$i - -$j", Int(-3)},
      {"$x * 2.0", Float(3.0)},
      {"$p * 50%", Percent(25)},
      {"$s + \"c\"", String("abc")},
      {"$i == 5 && !$u", Bool(true)},
      {"($i >= 5) == $t", Bool(true)},
      {"$v[1]", Int(2)},
      {"{1, 2, 3}[2]", Int(3)},
      {"$vv[1][0]", Int(2)},
      {"$t ? $i : $j", Int(5)},
      {"$pt.x + $pt.y", Int(3)},
      {"$pt.len()", Int(3)},
      {"$cmd.Param(\"to\")", String("a")},
      {"@Cmd(b=1, a=$i)", CommandVariant("Cmd", {{"a", Int(5)}, {"b", Int(1)}})},
      {"{1, 2.0}", Vector({Int(1), Float(2.0)})},
      {"red", Color(0xFFFF0000)},
  };
  for (const auto& c : cases) {
    const CVariant value = Run(c.text);
    EXPECT_TRUE(value.Equals(c.value)) << c.text << " gave " << value.ToText();
  }
}

// A chain of operators makes a tree as deep as it is long; its type test, evaluation and deletion
// walk it however long it is.
TEST_F(ExpressionTreeTest, LongChainsAreWalkedWhateverTheirLength) {
  const auto chain = [](const std::string& operand, const std::string& op, int terms) {
    std::string text = operand;
    for (int i = 1; i < terms; ++i) text += op + operand;
    return text;
  };
  EXPECT_TRUE(Run(chain("$i", "+", 50000)).Equals(Int(250000)));
  EXPECT_TRUE(Run(chain("$x", "*", 50000) + " > 0.0").Equals(Bool(true)));
  EXPECT_TRUE(Run(chain("$t", "&&", 50000)).Equals(Bool(true)));
}

// Nesting makes a tree as deep as the text nests; its type test, evaluation and deletion walk it
// however deep it is, on fresh pieces of stack past the thread's own (a small one here, so that a
// depth built quickly passes it).
TEST_F(ExpressionTreeTest, DeepNestingIsWalkedWhateverItsDepth) {
  constexpr int kDepth = 3000;
  m_scope.functions["same"] = {
      {kKindInt}, kKindInt, false, [](CVariant& r, const std::vector<CVariant>& a) { r.SetInt(a[0].GetInt()); }};
  const std::string commands = Nested(kDepth, "@a(x=", "1", ")");
  const std::string otherCommands = Nested(kDepth, "@a(x=", "2", ")");
  // The type of a vector literal is as deep as the literal, and each level holds a copy of the
  // one below: a shallower depth keeps this quick.
  constexpr int kVectorDepth = kDepth / 5;
  CVariant vector = Int(1);
  for (int i = 0; i < kVectorDepth; ++i) vector = Vector({vector});
  const struct {
    std::string text;
    CVariant value;
  } cases[] = {
      {Nested(kDepth, "(", "$i", ")"), Int(5)},
      {Nested(kDepth, "- ", "$i", ""), Int(5)},
      {Nested(kDepth, "!", "$t", ""), Bool(true)},
      {Nested(kDepth, "same(", "$i", ")"), Int(5)},
      {Nested(kDepth, "$j = ", "7", ""), Int(7)},
      {Nested(kDepth, "$x = ", "2.5", ""), Float(2.5)},
      {Nested(kDepth, "$t ? (", "1", ") : 2"), Int(1)},
      {Nested(kDepth, "$v[", "$v[0]", " - 1]"), Int(1)},  // $v[$v[0] - 1] is $v[0]
      {Nested(kDepth, "(", "++$i", ")"), Int(6)},
      {commands + " == " + commands, Bool(true)},
      {commands + " == " + otherCommands, Bool(false)},
      {Nested(kVectorDepth, "{", "1", "}"), vector},
  };
  RunOnSmallStack(size_t{256} << 10, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 20));
      Run("$i = 5");
      const CVariant value = Run(c.text);
      EXPECT_TRUE(value.Equals(c.value)) << m_scope.diagnosticText.substr(0, 200);
    }
  });
}

// Where no more stack can be had (none beyond a small thread's own here), a walk fails as a tree
// does, instead of running the stack out.
TEST_F(ExpressionTreeTest, NestingDeeperThanTheStackThatCanBeHadFails) {
  const CCompiledExpression compiled = m_scope.Compile(Nested(100000, "- ", "$i", ""));
  ASSERT_NE(compiled.GetRoot(), nullptr);
  RunOnSmallStack(size_t{256} << 10, [&] {
    const size_t bound = SetStackPiecesBound(0);
    EXPECT_THROW(m_scope.Evaluate(compiled), CException_Operate);
    SetStackPiecesBound(bound);
  });
}

TEST_F(ExpressionTreeTest, CommandLiteralParametersRunInNameOrder) {
  m_scope.functions["push"] = {{kKindInt}, kKindInt, true, [this](CVariant& r, const std::vector<CVariant>& a) {
                                 m_scope.ValueOf("v").GetVector().Append(a[0]);
                                 r = a[0];
                               }};
  const CVariant command = Run("@Cmd(b=push(1), a=push(2))");
  EXPECT_EQ(command.ToText(), "@Cmd(a=2, b=1)");
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1), Int(2), Int(3), Int(2), Int(1)})));
  EXPECT_EQ(m_scope.Compile("@Cmd(b=push(1), a=push(2))").GetRoot()->ToText(), "@Cmd(a=push(2),b=push(1))");
}

TEST_F(ExpressionTreeTest, AssignmentsIncrementsAndMethodsChangeTheStorage) {
  EXPECT_TRUE(Run("$v[0] = 10").Equals(Int(10)));
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(10), Int(2), Int(3)})));
  EXPECT_TRUE(Run("($t ? $i : $j) = 7").Equals(Int(7)));
  EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(7)));
  EXPECT_TRUE(m_scope.ValueOf("j").Equals(Int(2)));
  EXPECT_TRUE(Run("($u ? $i : $j) += 1").Equals(Int(3)));
  EXPECT_TRUE(m_scope.ValueOf("j").Equals(Int(3)));
  Run("$pt.x = 9");
  EXPECT_TRUE(Run("$pt.len()").Equals(Int(11)));
  EXPECT_TRUE(Run("$i++").Equals(Int(7)));
  EXPECT_TRUE(Run("++$i").Equals(Int(9)));
  EXPECT_TRUE(Run("--$vv[1][0]").Equals(Int(1)));
  Run("$l.push_back(1)");
  Run("($u ? $l : $l2).push_back(2)");
  EXPECT_TRUE(m_scope.ValueOf("l").Equals(List(IntType(), {Int(1)})));
  EXPECT_TRUE(m_scope.ValueOf("l2").Equals(List(IntType(), {Int(2)})));
  Run("$vv[0].push_back(5)");
  EXPECT_TRUE(m_scope.ValueOf("vv").Equals(Vector({Vector({Int(1), Int(5)}), Vector({Int(1)})})));
  EXPECT_TRUE(Run("$any = \"text\"").Equals(String("text")));
  EXPECT_TRUE(Run("$l.nosuch()").GetType().Is(kKindNone));
}

TEST_F(ExpressionTreeTest, EvaluationFailures) {
  const struct {
    const char* text;
    bool variantError;  // CException_Variant from the value operators, else CException_Operate
  } cases[] = {
      {"$i + 1 = 2", false},  // the sum is not storage
      {"$v[5]", false},      {"$v[-1]", false},           {"$v[3] = 1", false},
      {"1 / $zero", false},  {"1.0 / ($x - 1.5)", false}, {"$i /= $zero", true},
      {"$x /= 0.0", true},   {"Color(1)", true},
  };
  for (const auto& c : cases) {
    if (c.variantError) {
      ExpectEvaluationThrows<CException_Variant>(c.text);
    } else {
      ExpectEvaluationThrows<CException_Operate>(c.text);
    }
  }
  EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(5)));
}

// Int operands take a path without value objects; it must give what the value operators give.
TEST_F(ExpressionTreeTest, IntArithmeticOnVariablesWrapsAndTruncatesAsTheOperatorsDo) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"$i = 2147483647 + $j - 1", -2147483647 - 1 + 0},  // wraps
      {"$i = -2147483647 - $j", 2147483647},
      {"$i = (0 - 2147483647 - 1) / (0 - 1)", -2147483647 - 1},
      {"$i = -7 / $j", -3},
      {"$i = 65536 * 65536 + $j", 2},
      {"$i *= $j", 4},
      {"$i -= 10", -6},
      {"$i /= $j", -3},
      {"$i += $j * 3 - $i", 6},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Run(c.text).Equals(Int(c.value))) << c.text;
    EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(c.value))) << c.text;
  }
  EXPECT_TRUE(Run("($i < $j) == ($j > $i)").Equals(Bool(true)));
  EXPECT_TRUE(Run("$i - 4 <= $j").Equals(Bool(true)));
  ExpectEvaluationThrows<CException_Operate>("$i / ($j - 2)");
  ExpectEvaluationThrows<CException_Variant>("$i /= $j - 2");
  EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(6))) << "a refused division changes nothing";
}

// A smaller string length limit for a test that grows strings up to it; the game's own comes
// back afterwards.
class SmallValueSizeLimits {
 public:
  explicit SmallValueSizeLimits(const CValueSizeLimits& limits) { SetValueSizeLimits(limits); }
  ~SmallValueSizeLimits() { SetValueSizeLimits(CValueSizeLimits{}); }
  SmallValueSizeLimits(const SmallValueSizeLimits&) = delete;
  SmallValueSizeLimits& operator=(const SmallValueSizeLimits&) = delete;
};

// How often part occurs in text.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A script that keeps wrapping a value in a command or a vector nests it as deep as it likes,
// and one that puts a value into itself twice doubles it each time: the wraps all succeed, past
// 64 levels.
TEST_F(ExpressionTreeTest, ValuesNestAndGrowAtRunTimeWithoutALimit) {
  const struct {
    const char* variable;
    const char* start;
    const char* wrap;
    int wraps;
    const char* part;  // text of one command or container
    size_t parts;      // how often it occurs in the text afterwards
  } cases[] = {
      {"any", "$any = 7", "$any = @a(x=$any)", 100, "@a(", 100},
      {"cmd", "$cmd = @a(x=1)", "$cmd = @a(x=$cmd)", 100, "@a(", 101},
      {"any", "$any = 7", "$any = @a(x={$any})", 100, "vector{", 100},
      {"any", "$any = 7", "$any = {{$any}, 1}", 100, "vector{", 200},
      // 2^n commands after n wraps, and 2^n - 1.
      {"cmd", "$cmd = @a()", "$cmd.Add(\"y\", $cmd)", 12, "@a(", size_t{1} << 12},
      {"any", "$any = 7", "$any = @a(x=$any, y=$any)", 12, "@a(", (size_t{1} << 12) - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrap);
    Run(c.start);
    const CCompiledExpression wrap = m_scope.Compile(c.wrap);
    ASSERT_NE(wrap.GetRoot(), nullptr) << m_scope.diagnosticText;
    for (int i = 0; i < c.wraps; ++i) m_scope.Evaluate(wrap);
    EXPECT_EQ(Occurrences(m_scope.ValueOf(c.variable).ToText(), c.part), c.parts);
  }
}

// A container that takes in a copy of itself doubles with every step, frame after frame, and is
// bound only by memory; a string joined to itself stops at the
// length limit (set to 4096 bytes here), where the refused step is an evaluation error that
// changes nothing.
TEST_F(ExpressionTreeTest, ContainersGrowWithoutALimitAndStringsStopAtTheLength) {
  EXPECT_EQ(GetValueSizeLimits().stringLength, GetMaxStringLength());
  const SmallValueSizeLimits small({size_t{1} << 12});
  const CScriptType any = TypeOf(kKindVariant);
  m_scope.Declare("wv", TypeOf(kKindVector, {any}), Vector({}));
  m_scope.Declare("wl", TypeOf(kKindList, {any}), List(any, {}));
  m_scope.Declare("wm", TypeOf(kKindMap, {any, any}), Map(any, any, {}));
  const struct {
    const char* variable;
    const char* start;
    const char* grow;
    int tries;
    int steps;  // the steps that succeed
    const char* part;
    size_t parts;  // how often part occurs afterwards in the string, or the text of the container
  } cases[] = {
      // 2^n containers after n steps, the outer one counted.
      {"wv", "$wv.clear()", "$wv.push_back($wv)", 14, 14, "vector{", size_t{1} << 14},
      {"wl", "$wl.clear()", "$wl.push_front($wl)", 12, 12, "list{", size_t{1} << 12},
      {"wm", "$wm.clear()", "$wm.insert($wm.size(), $wm)", 12, 12, "map{", size_t{1} << 12},
      {"wv", "$wv.clear()", "$wv.push_back(1)", 1000, 1000, "1", 1000},
      // 2^(n+1) bytes after n steps.
      {"s", "$s = \"ab\"", "$s = $s + $s", 100, 11, "ab", 1 << 11},
      {"s", "$s = \"ab\"", "$s += $s", 100, 11, "ab", 1 << 11},
      {"s", "$s = \"&\"", "$s = Text($s)", 100, 12, "&", 1 << 12},
      // Each step squares the length: 4, 16, 256 bytes, then 65536 refused.
      {"s", "$s = \"aa\"", "$s = Replace($s, \"a\", $s)", 100, 3, "a", 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grow);
    Run(c.start);
    const CCompiledExpression grow = m_scope.Compile(c.grow);
    ASSERT_NE(grow.GetRoot(), nullptr) << m_scope.diagnosticText;
    int steps = 0;
    CVariant before;
    try {
      for (; steps < c.tries; ++steps) {
        before = m_scope.ValueOf(c.variable);
        m_scope.Evaluate(grow);
      }
    } catch (const CException_Operate&) {
    }
    EXPECT_EQ(steps, c.steps);
    if (steps < c.tries) {
      EXPECT_TRUE(m_scope.ValueOf(c.variable).Equals(before)) << "the refused step changed nothing";
    }
    const CVariant& value = m_scope.ValueOf(c.variable);
    EXPECT_EQ(Occurrences(value.GetKind() == kKindString ? value.GetString() : value.ToText(), c.part), c.parts);
  }
}

// A value without a type ends a call, a command literal or a vector literal quietly.
TEST_F(ExpressionTreeTest, ValuesWithoutATypeStopTheNodesThatCollectThem) {
  for (const char* text : {"abs(none())", "@Cmd(a=none())", "{1, none()}", "$v.push_back(none())"}) {
    EXPECT_TRUE(Run(text).GetType().Is(kKindNone)) << text;
  }
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1), Int(2), Int(3)})));
}

TEST_F(ExpressionTreeTest, ValuesAreCopiesThatDoNotAlias) {
  CVariant copy = Run("$vv");
  copy.GetVector().GetItem(0)->GetVector().Append(Int(9));
  EXPECT_TRUE(Run("$vv[0]").Equals(Vector({Int(1)})));
  m_scope.Declare("w", Vector({}));
  Run("$w = $v");
  Run("$w[0] = 99");
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1), Int(2), Int(3)})));
  m_scope.Declare("vv2", m_scope.ValueOf("vv").GetType(), Vector({}));
  Run("$vv2 = $vv");
  Run("$vv2[0].push_back(3)");
  EXPECT_TRUE(Run("$vv[0].size()").Equals(Int(1)));
  m_scope.Declare("pt2", PointType(), Struct("Point", {{"x", Int(0)}, {"y", Int(0)}}));
  Run("$pt2 = $pt");
  Run("$pt2.x = 5");
  EXPECT_TRUE(Run("$pt.x").Equals(Int(1)));
}

// Script code run by one operand may resize the vector or replace the struct that another
// operand's reference leads into: the reference is followed again and fails cleanly.
TEST_F(ExpressionTreeTest, ReferencesIntoStorageThatChangesMeanwhileFailCleanly) {
  m_scope.functions["wipe"] = {{}, kKindInt, true, [this](CVariant& r, const std::vector<CVariant>&) {
                                 m_scope.ValueOf("v").GetVector() = CScriptVector();
                                 m_scope.ValueOf("vv").GetVector() = CScriptVector();
                                 m_scope.ValueOf("pt").GetMembers().Clear();
                                 r.SetInt(0);
                               }};
  for (const char* text :
       {"$v[0] = wipe()", "$v[2] + wipe()", "$vv[1].push_back(wipe())", "$pt.x = wipe()", "$vv[0][0] += wipe()"}) {
    SetUp();
    ExpectEvaluationThrows<CException_Operate>(text);
  }
  // When the storage survives, the reference reaches it as usual.
  SetUp();
  EXPECT_TRUE(Run("$vv[1][0] = $vv.size() + f()").Equals(Int(3)));
  EXPECT_TRUE(Run("$vv[1][0]").Equals(Int(3)));
}

TEST_F(ExpressionTreeTest, ConstancyAndSideEffects) {
  CNameScope scope(&m_scope, &m_scope);
  const struct {
    const char* text;
    bool constant;
    bool sideEffects;
  } cases[] = {
      {"1 + 2 * 3", true, false}, {"-(1)", true, false},        {"@Cmd(a=1, b={2})", true, false},
      {"$i + 1", false, false},   {"$t ? 1 : 2", false, false}, {"abs(-1)", false, false},
      {"f()", false, true},       {"srand(1)", false, true},    {"abs(f())", false, true},
      {"$v[f()]", false, true},   {"$v.size()", false, true},   {"$i = 1", false, true},
      {"$i++", false, true},      {"@Cmd(a=f())", false, true}, {"{$i, g()}", false, true},
  };
  for (const auto& c : cases) {
    const CCompiledExpression compiled = m_scope.Compile(c.text);
    ASSERT_NE(compiled.GetRoot(), nullptr) << c.text;
    EXPECT_EQ(compiled.IsConstant(), c.constant) << c.text;
    EXPECT_EQ(compiled.GetRoot()->HasSideEffects(scope), c.sideEffects) << c.text;
  }
}

TEST(ExpressionNodes, AMissingChildFailsAndPrintsNothing) {
  CNameScope scope(nullptr, nullptr);
  CBinaryNode sum(kBinaryAdd, std::make_unique<CConstantNode>(Int(1)), nullptr);
  EXPECT_EQ(sum.ToText(), "");
  EXPECT_THROW(sum.ResultType(scope), CException_Operate);
  EXPECT_THROW(sum.Evaluate(scope), CException_Operate);
  CBinaryNode unknown(static_cast<BinaryCode>(13), std::make_unique<CConstantNode>(Int(1)),
                      std::make_unique<CConstantNode>(Int(1)));
  EXPECT_EQ(unknown.ToText(), "");
  EXPECT_THROW(unknown.ResultType(scope), CException_Operate);
  EXPECT_THROW(unknown.Evaluate(scope), CException_Operate);
  CCallNode call("abs");
  call.AddArgument(nullptr);
  EXPECT_EQ(call.ToText(), "");
  EXPECT_THROW(call.ResultType(scope), CException_Operate);
}

}  // namespace
}  // namespace kvq
