#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/table_scope.h"

namespace kvq::test {

// A script object with one variable of every common type, a struct Point with members x and y
// and a function len, and functions that count their calls:
//   f() and g(): int 1 and 2, side effects; yes(): bool true; none(): an int function that
//   answers nothing.
class ExpressionTest : public testing::Test {
 protected:
  void SetUp() override {
    m_scope.Declare("i", Int(5));
    m_scope.Declare("j", Int(2));
    m_scope.Declare("zero", Int(0));
    m_scope.Declare("x", Float(1.5));
    m_scope.Declare("p", Percent(50));
    m_scope.Declare("t", Bool(true));
    m_scope.Declare("u", Bool(false));
    m_scope.Declare("s", String("ab"));
    m_scope.Declare("k", Color(0xFF102030));
    m_scope.Declare("cmd", CommandVariant("Go", {{"to", String("a")}}));
    m_scope.Declare("any", TypeOf(kKindVariant), Int(7));
    m_scope.Declare("v", Vector({Int(1), Int(2), Int(3)}));
    m_scope.Declare("vv", Vector({Vector({Int(1)}), Vector({Int(2)})}));
    m_scope.Declare("l", List(IntType(), {}));
    m_scope.Declare("l2", List(IntType(), {}));
    m_scope.Declare("set", Set(IntType(), {}));
    m_scope.Declare("m", Map(StringType(), IntType(), {{String("one"), Int(1)}}));
    m_scope.Declare("pt", PointType(), Struct("Point", {{"x", Int(1)}, {"y", Int(2)}}));

    auto point = std::make_unique<CMemberTable>();
    point->GetDeclarations().SetVariable("x", CVariable(IntType()));
    point->GetDeclarations().SetVariable("y", CVariable(IntType()));
    auto len = std::make_unique<CScriptMethod>();
    len->SetResultType(IntType());
    point->AddFunction("len", std::move(len));
    m_scope.structs["Point"] = std::move(point);
    m_scope.structFunctions["Point.len"] = [](CVariant& result, CVariableTable& members, const CFunctionCall&) {
      result.SetInt(members.Find("x")->GetValue().GetInt() + members.Find("y")->GetValue().GetInt());
    };

    m_scope.functions["f"] = {{}, kKindInt, true, [](CVariant& r, const std::vector<CVariant>&) { r.SetInt(1); }};
    m_scope.functions["g"] = {{}, kKindInt, true, [](CVariant& r, const std::vector<CVariant>&) { r.SetInt(2); }};
    m_scope.functions["yes"] = {
        {}, kKindBool, false, [](CVariant& r, const std::vector<CVariant>&) { r.SetBool(true); }};
    m_scope.functions["none"] = {{}, kKindInt, false, [](CVariant&, const std::vector<CVariant>&) {}};
  }

  static CScriptType IntType() { return CScriptType(kKindInt); }
  static CScriptType StringType() { return CScriptType(kKindString); }
  static CScriptType PointType() {
    CScriptType type(kKindStruct);
    type.SetClassName("Point");
    return type;
  }

  // The compiled result type of a text; the empty type when it does not compile.
  CScriptType TypeOfText(const std::string& text) { return m_scope.Compile(text).GetType(); }
  bool Compiles(const std::string& text) { return m_scope.Compile(text).GetRoot() != nullptr; }
  CVariant Run(const std::string& text) { return m_scope.Run(text); }
  int Calls(const std::string& name) { return m_scope.callCounts[name]; }
  // The text compiles, and evaluating it throws Exception.
  template <typename Exception>
  void ExpectEvaluationThrows(const std::string& text) {
    SCOPED_TRACE(text);
    const CCompiledExpression compiled = m_scope.Compile(text);
    ASSERT_NE(compiled.GetRoot(), nullptr);
    EXPECT_THROW(m_scope.Evaluate(compiled), Exception);
  }

  CRecordedMessageBoxes m_boxes;
  CTableScope m_scope;
};

}  // namespace kvq::test
