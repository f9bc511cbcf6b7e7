// Int code runs the int statements, conditions and jumps of a body over the running call's
// local slots, counts the entries it begins, and leaves every entry it cannot finish as its tree
// would to the caller with nothing of that entry written.
#include "script/values/int_code.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/values/compiled_expression.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

using test::Int;
using test::String;

// One entry of a body: an effect, a condition (jumping to target when false) or a jump.
struct Entry {
  enum Kind { kEffect, kCondition, kJump } kind;
  std::string text;
  int32_t target = 0;
};

// Locals $i, $s and $d (ints) and $t (a string) in slots 0 to 3; the code of the entries over
// them, and a frame whose slots hold the given values.
class IntCodeTest : public ::testing::Test {
 protected:
  bool Build(const std::vector<Entry>& entries) {
    const std::vector<std::pair<std::string, CScriptType>> locals = {
        {"i", CScriptType(kKindInt)}, {"s", CScriptType(kKindInt)}, {"d", CScriptType(kKindInt)},
        {"t", CScriptType(kKindString)}};
    bool all = true;
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& entry = entries[i];
      const auto at = static_cast<int32_t>(i);
      if (entry.kind == Entry::kJump) {
        m_code.AppendJump(at, entry.target);
        continue;
      }
      m_trees.push_back(m_scope.CompileWithLocals(entry.text, locals));
      const CExprNode* root = m_trees.back().GetRoot();
      EXPECT_NE(root, nullptr) << entry.text;
      if (!root) return false;
      const bool appended = entry.kind == Entry::kEffect ? m_code.AppendEffect(at, *root)
                                                         : m_code.AppendCondition(at, *root, entry.target);
      all = all && appended;
    }
    m_code.Finish(static_cast<int32_t>(entries.size()));
    return all;
  }
  void Frame(int32_t i, int32_t s, int32_t d) {
    m_stack.PushFrame();
    m_stack.DeclareVariable("i", CVariable(CScriptType(kKindInt), Int(i)));
    m_stack.DeclareVariable("s", CVariable(CScriptType(kKindInt), Int(s)));
    m_stack.DeclareVariable("d", CVariable(CScriptType(kKindInt), Int(d)));
    m_stack.DeclareVariable("t", CVariable(CScriptType(kKindString), String("")));
  }
  // $i declared int but holding a string (the tree's value operators refuse it), $s holding 4.
  void FrameWithStringI() {
    m_stack.PushFrame();
    m_stack.DeclareVariable("i", CVariable(CScriptType(kKindInt), String("x")));
    m_stack.DeclareVariable("s", CVariable(CScriptType(kKindInt), Int(4)));
  }
  int32_t Local(int32_t slot) { return m_stack.GetSlot(slot)->GetValue().GetInt(); }
  int32_t Run(int32_t entry) { return m_code.Run(m_stack.GetTopIntRow(), entry); }

  test::CTableScope m_scope;
  std::vector<CCompiledExpression> m_trees;
  CIntCode m_code;
  CScopeStack m_stack;
};

// while ($i < 5) { $s += $i * $d; $i = $i + 1; }
const std::vector<Entry> kLoop = {{Entry::kCondition, "$i < 5", 4},
                                  {Entry::kEffect, "$s += $i * $d"},
                                  {Entry::kEffect, "$i = $i + 1"},
                                  {Entry::kJump, "", 0}};

TEST_F(IntCodeTest, ALoopRunsToItsEnd) {
  ASSERT_TRUE(Build(kLoop));
  Frame(0, 0, 2);
  EXPECT_EQ(Run(0), 4);
  EXPECT_EQ(Local(0), 5);
  EXPECT_EQ(Local(1), 2 * (0 + 1 + 2 + 3 + 4));
}

TEST_F(IntCodeTest, StepsThatTheTreeWouldRefuseLeaveTheirEntryUnwritten) {
  const struct {
    const char* name;
    std::vector<Entry> entries;
    int32_t stopsAt;
    int32_t s;  // $s after the stop
  } cases[] = {
      {"division by zero", {{Entry::kEffect, "$s = $s + 7"}, {Entry::kEffect, "$s = $s / $i"}}, 1, 8},
      {"compound division by zero", {{Entry::kEffect, "$s += 1"}, {Entry::kEffect, "$s /= $i"}}, 1, 2},
      {"division by zero in a condition", {{Entry::kCondition, "$s / $i > 0", 2}, {Entry::kEffect, "$s = 9"}}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_code = CIntCode();
    m_stack.Clear();
    ASSERT_TRUE(Build(c.entries));
    Frame(0, 1, 0);
    EXPECT_EQ(Run(0), c.stopsAt);
    EXPECT_EQ(Local(1), c.s);
  }
}

TEST_F(IntCodeTest, LocalsThatHoldNoIntOrAreNotDeclaredStopTheirEntry) {
  ASSERT_TRUE(Build({{Entry::kEffect, "$s = $i + 1"}, {Entry::kEffect, "$d = $s"}}));
  // $i declared int but holding a string: the tree's value operators refuse it.
  FrameWithStringI();
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Local(1), 4);
  // A frame whose slots end before $d: the store of the second entry stops.
  m_stack.DeclareVariable("i", CVariable(CScriptType(kKindInt), Int(2)));
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(Local(1), 3);
  EXPECT_EQ(m_stack.GetSlot(2), nullptr);
}

TEST_F(IntCodeTest, ABareLocalStatementReadsItsLocal) {
  // The statement "$i;" is refused by its tree when $i holds no int: its step must read $i.
  ASSERT_TRUE(Build({{Entry::kEffect, "$i"}, {Entry::kEffect, "$s = 3"}}));
  FrameWithStringI();
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Local(1), 4);
  // Holding an int, it runs on to the end.
  m_stack.DeclareVariable("i", CVariable(CScriptType(kKindInt), Int(2)));
  EXPECT_EQ(Run(0), 2);
  EXPECT_EQ(Local(1), 3);
}

TEST_F(IntCodeTest, EntriesWithoutIntFormsAreLeftWhereTheRunReachesThem) {
  // Entry 1 (a string) has no int form: the run stops there and the caller goes on with it,
  // and the row of int entries after it starts again at entry 2.
  EXPECT_FALSE(Build({{Entry::kEffect, "$s = 5"},
                      {Entry::kEffect, "$t = $t + \"a\""},
                      {Entry::kEffect, "$s = $s * 3"},
                      {Entry::kJump, "", 7}}));
  EXPECT_TRUE(m_code.Starts(0));
  EXPECT_FALSE(m_code.Starts(1));
  EXPECT_TRUE(m_code.Starts(2));
  Frame(0, 0, 0);
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(Local(1), 5);
  EXPECT_EQ(Run(2), 7) << "a jump past the body ends the run there";
  EXPECT_EQ(Local(1), 15);
}

TEST_F(IntCodeTest, ConditionsMustBeComparisons) {
  EXPECT_FALSE(Build({{Entry::kCondition, "$i + 1", 1}}));
  EXPECT_FALSE(m_code.Starts(0));
}

}  // namespace
}  // namespace kvq
