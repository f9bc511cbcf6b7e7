/*
 * Checks script values through conversion, text, defaults, copying, setters, readers, equality,
 * order and destruction. Tables of rows are looped over, and a failing row is told apart by its
 * name, its text or its index. Two kinds of failure are kept apart: a conversion without a result
 * throws CException_Variant, while a reader of the wrong kind, or assigning or comparing values
 * that hold nothing, is expected as an internal error with kVariantFile and a number. Equality and
 * order are separate operations that have to agree, and sets depend on the order to sort their
 * elements and drop duplicates.
 */
#include "script/values/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/exception.h"
#include "script/values/command_value.h"
#include "script/values/script_containers.h"
#include "script/values/script_method_target.h"
#include "tests/support/internal_error_check.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/script_types.h"

namespace kvq {
namespace {

using namespace test;

using test::kVariantFile;
using test::kVariantLineAssign;
using test::kIntType;
using test::kStringType;
// These numbers go with kVariantFile to ExpectInternalError and tell the internal errors apart:
// the first is expected from VariantsEqual, the second from VariantOrderLess, the third from a
// reader asked for a kind the value does not have. They have to match what the variant code
// reports.
constexpr int kLineEquals = 2;
constexpr int kLineOrder = 3;
constexpr int kLineWrongKind = 5;

// The tables use this as a value that holds nothing: ToString throws for it, ToText gives "?", and
// assigning from it is an internal error.
CVariant Empty() { return CVariant(); }

// Same type and equal value.
void ExpectSame(const CVariant& actual, const CVariant& expected) {
  // The types are compared on their own because the text does not show them in full: "vector{1}"
  // says nothing of the element type. A mismatch here is therefore reported by kind, and one in
  // the next check by text.
  EXPECT_TRUE(actual.GetType().Equals(expected.GetType())) << actual.GetKind() << " vs " << expected.GetKind();
  EXPECT_TRUE(actual.Equals(expected)) << actual.ToText() << " vs " << expected.ToText();
}

// Numbers are cut toward zero, so 2.7 gives 2 and -2.7 gives -2. A percent counts as a hundredth:
// 250% is 2.5 and becomes Int 2, and Int 3 becomes 300%. NaN and 1e10 have no 32-bit result and
// give the smallest int. The cut comes before the range check: 2147483647.9 becomes 2147483647,
// which still fits. Strings do not turn into numbers, not even "5", and a color does not turn into
// a bool or a percent.
TEST(VariantConversion, Table) {
  using Conversion = CVariant (CVariant::*)() const;
  const struct {
    const char* what;
    CVariant source;
    // A pointer to the conversion method, so that one table can hold rows for ToBool, ToInt,
    // ToCommand and the others.
    Conversion convert;
    std::optional<CVariant> expected;  // none: throws CException_Variant
  } cases[] = {
      {"Bool(true)", Bool(true), &CVariant::ToBool, Bool(true)},
      {"Bool(0)", Int(0), &CVariant::ToBool, Bool(false)},
      {"Bool(-3)", Int(-3), &CVariant::ToBool, Bool(true)},
      {"Bool(0.0)", Float(0.0), &CVariant::ToBool, Bool(false)},
      {"Bool(0.5%)", Percent(0.5), &CVariant::ToBool, Bool(true)},
      {"Bool(color)", Color(1), &CVariant::ToBool, std::nullopt},
      {"Bool(string)", String("1"), &CVariant::ToBool, std::nullopt},
      {"Int(true)", Bool(true), &CVariant::ToInt, Int(1)},
      {"Int(2.7)", Float(2.7), &CVariant::ToInt, Int(2)},
      {"Int(-2.7)", Float(-2.7), &CVariant::ToInt, Int(-2)},
      {"Int(250%)", Percent(250), &CVariant::ToInt, Int(2)},
      {"Int(-250%)", Percent(-250), &CVariant::ToInt, Int(-2)},
      {"Int(NaN)", Float(std::nan("")), &CVariant::ToInt, Int(std::numeric_limits<int32_t>::min())},
      {"Int(1e10)", Float(1e10), &CVariant::ToInt, Int(std::numeric_limits<int32_t>::min())},
      {"Int(2147483647.9)", Float(2147483647.9), &CVariant::ToInt, Int(2147483647)},
      {"Int(-2147483648.9)", Float(-2147483648.9), &CVariant::ToInt, Int(std::numeric_limits<int32_t>::min())},
      {"Int(string)", String("5"), &CVariant::ToInt, std::nullopt},
      {"Int(command)", CommandVariant("A", {}), &CVariant::ToInt, std::nullopt},
      {"Float(false)", Bool(false), &CVariant::ToFloat, Float(0.0)},
      {"Float(3)", Int(3), &CVariant::ToFloat, Float(3.0)},
      {"Float(50%)", Percent(50), &CVariant::ToFloat, Float(0.5)},
      {"Float(vector)", Vector({}), &CVariant::ToFloat, std::nullopt},
      {"Percent(true)", Bool(true), &CVariant::ToPercent, Percent(100)},
      {"Percent(3)", Int(3), &CVariant::ToPercent, Percent(300)},
      {"Percent(1)", Int(1), &CVariant::ToPercent, Percent(100)},
      {"Percent(0.25)", Float(0.25), &CVariant::ToPercent, Percent(25)},
      {"Percent(7%)", Percent(7), &CVariant::ToPercent, Percent(7)},
      {"Percent(color)", Color(0), &CVariant::ToPercent, std::nullopt},
      {"String(string)", String("ab"), &CVariant::ToString, String("ab")},
      {"String(2.5)", Float(2.5), &CVariant::ToString, String("2.5")},
      {"String(vector)", Vector({String("a")}), &CVariant::ToString, String("vector{\"a\"}")},
      {"String(struct)", Struct("P", {{"x", Int(1)}}), &CVariant::ToString, String("P{x=1}")},
      {"String(none)", Empty(), &CVariant::ToString, std::nullopt},
      {"String(void)", MakeVoidVariant(), &CVariant::ToString, std::nullopt},
      {"Color(color)", Color(0x80FF0000u), &CVariant::ToColor, Color(0x80FF0000u)},
      {"Color(1)", Int(1), &CVariant::ToColor, std::nullopt},
      {"Command(command)", CommandVariant("M", {{"x", Int(1)}}), &CVariant::ToCommand,
       CommandVariant("M", {{"x", Int(1)}})},
      {"Command(string)", String("@M()"), &CVariant::ToCommand, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.expected) {
      // Type and value are both checked, so a ToFloat that returned Int(3) for the row "Float(3)"
      // would fail although the number is right.
      ExpectSame((c.source.*c.convert)(), *c.expected);
    } else {
      EXPECT_THROW((c.source.*c.convert)(), CException_Variant);
    }
  }
}

// The text of a color takes the top byte last: 0x80FF0000 has 0x80 = 128 there and reads
// RGBA(255,0,0,128). Whole floats keep one decimal, and a quote inside a string is written as it
// is, without an escape. Sets, maps and struct members come out sorted, so a set of 3, 1, 2, 1
// reads {1, 2, 3} and a struct given y before x shows x first. Lists, vectors and command
// parameters keep the order they were given in.
TEST(VariantText, Table) {
  const struct {
    CVariant value;
    const char* text;
  } cases[] = {
      {Bool(true), "true"},
      {Bool(false), "false"},
      {Int(-42), "-42"},
      {Float(2.0), "2.0"},
      {Float(0.125), "0.125"},
      {Float(1.0 / 3.0), "0.33333333"},
      {Float(-0.125), "-0.1"},  // a negative fraction keeps one digit
      {Float(1e10), "10000000000.0"},
      {Float(2147483648.5), "2147483648.5"},
      {Percent(50), "50.0%"},
      {Percent(12.5), "12.5%"},
      {Color(0x80FF0000u), "RGBA(255,0,0,128)"},
      {Color(0x01020304u), "RGBA(2,3,4,1)"},
      {String("ab"), "\"ab\""},
      {String("a\"b"), "\"a\"b\""},
      {CommandVariant("Move", {{"x", Int(10)}, {"y", Int(20)}}), "@Move(x=10, y=20)"},
      {CommandVariant("Move", {}), "@Move()"},
      {CommandVariant("Add", {{"a", Int(1)}, {"b", Bool(true)}}), "@Add(a=1, b=true)"},
      {CommandVariant("Say", {{"t", String("hi")}, {"c", CommandVariant("In", {{"p", Percent(5)}})}}),
       "@Say(t=\"hi\", c=@In(p=5.0%))"},
      {Vector({Int(1), String("a")}), "vector{1, \"a\"}"},
      {Vector({}), "vector{}"},
      {List(kIntType, {Int(2), Int(1)}), "list{2, 1}"},
      {Set(kIntType, {Int(3), Int(1), Int(2), Int(1)}), "set{1, 2, 3}"},
      {Map(kIntType, kStringType, {{Int(2), String("b")}, {Int(1), String("a")}}), "map{1=\"a\", 2=\"b\"}"},
      {Struct("Point", {{"y", Int(2)}, {"x", Float(1.5)}}), "Point{x=1.5, y=2}"},
      {Empty(), "?"},
      {MakeVoidVariant(), "?"},
      {CVariant(CScriptType(kKindVariant)), "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToText(), c.text);
}

TEST(VariantText, LongStringKeepsTheFirst1023Bytes) {
  const std::string text(1100, 'x');
  // The quotes count toward the limit. 1100 letters and two quotes make 1102 bytes, and the cut at
  // 1023 leaves the opening quote and 1022 letters, so the closing quote is lost. Code that reads
  // this text back cannot rely on finding it.
  const std::string shown = String(text).ToText();
  EXPECT_EQ(shown.size(), 1023u);
  EXPECT_EQ(shown, "\"" + std::string(1022, 'x'));
  EXPECT_EQ(String(text).ToString().GetString(), text);  // the conversion is not cut
}

TEST(VariantDefaults, EachTypeGivesItsEmptyValue) {
  ExpectSame(CVariant(CScriptType(kKindBool)), Bool(false));
  ExpectSame(CVariant(kIntType), Int(0));
  ExpectSame(CVariant(CScriptType(kKindPercent)), Percent(0));
  ExpectSame(CVariant(CScriptType(kKindColor)), Color(0));
  ExpectSame(CVariant(kStringType), String(""));
  // A default command has an empty name and no parameters, which its text shows as "@()".
  EXPECT_EQ(CVariant(CScriptType(kKindCommand)).ToText(), "@()");

  // An empty container still has to know its key and value types, since equality looks at types
  // before contents. The map is therefore checked for its full type and not just for its kind.
  const CScriptType mapType = TypeOf(kKindMap, {kStringType, kIntType});
  const CVariant map(mapType);
  EXPECT_TRUE(map.GetType().Equals(mapType));
  EXPECT_EQ(map.GetMap().GetCount(), 0);

  // A struct type carries its class name, and the value made from it takes that name over but
  // starts without members. Members are not filled in from the type here.
  CScriptType structType(kKindStruct);
  structType.SetClassName("Point");
  const CVariant point(structType);
  EXPECT_EQ(point.GetType().GetClassName(), "Point");
  EXPECT_EQ(point.GetMembers().GetCount(), 0);
  EXPECT_EQ(point.ToText(), "Point{}");

  EXPECT_EQ(MakeVoidVariant().GetKind(), kKindVoid);
}

TEST(VariantCopy, CopiesAreIndependent) {
  CVariant original = Vector({Int(1), Vector({Int(2)})});
  CVariant copy = original;
  // The copy is changed at two levels, in the outer vector and in the vector inside it. A copy
  // that shared the inner vector would pass the count check below and fail on the text, where the
  // original has to read vector{1, vector{2}}.
  copy.GetVector().Append(Int(3));
  copy.GetVector().GetItem(1)->GetVector().Append(Int(4));
  EXPECT_EQ(original.GetVector().GetCount(), 2);
  EXPECT_EQ(original.ToText(), "vector{1, vector{2}}");
  EXPECT_EQ(copy.ToText(), "vector{1, vector{2, 4}, 3}");

  // Assignment has to replace a value of another kind, here an int, and to be as deep as
  // construction. The append afterwards would show up in the original if the two shared their
  // elements.
  CVariant assigned = Int(5);
  assigned = original;
  ExpectSame(assigned, original);
  assigned.GetVector().Append(Int(9));
  EXPECT_FALSE(assigned.Equals(original));

  CVariant command = CommandVariant("A", {{"x", Int(1)}});
  CVariant commandCopy = command;
  commandCopy.GetCommand().AddParam("y", 2);
  EXPECT_EQ(command.ToText(), "@A(x=1)");
}

// In these cases the source lives inside the target. An assignment that released the old value
// first would destroy its own source before reading it, so the new value has to be taken out
// before the old one goes. The copy, the move and a setter given the value's own string are tried
// in turn.
TEST(VariantCopy, AssignmentFromAPartOfItselfIsSafe) {
  CVariant nested = Vector({Vector({Int(7)})});
  nested = *nested.GetVector().GetItem(0);
  EXPECT_EQ(nested.ToText(), "vector{7}");
  CVariant moved = Vector({String("inner")});
  moved = std::move(*moved.GetVector().GetItem(0));
  EXPECT_EQ(moved.GetString(), "inner");
  CVariant text = String("abc");
  text.SetString(text.GetString());
  EXPECT_EQ(text.GetString(), "abc");
}

TEST(VariantCopy, ValuesWithoutAValueCopyButDoNotAssign) {
  const CVariant voidValue = MakeVoidVariant();
  const CVariant copy(voidValue);  // copying always works
  EXPECT_EQ(copy.GetKind(), kKindVoid);
  // The list is made by copying, which works for these values; assigning is what they refuse. A
  // value of the variant kind counts among them, although it was made from a type.
  for (const CVariant& source : {Empty(), MakeVoidVariant(), CVariant(CScriptType(kKindVariant))}) {
    CVariant target = Int(1);
    ExpectInternalError([&] { target = source; }, kVariantFile, kVariantLineAssign);
    // The refused assignment must leave the target as it was, so the check for a source without a
    // value has to come before the old value is released.
    EXPECT_EQ(target.GetInt(), 1);
  }
}

TEST(VariantSetters, GiveTheBareKindAndReleaseTheOldValue) {
  CVariant value = Vector({Int(1)});
  // The vector before it must leave nothing of its type behind: ExpectSame fails if the element
  // type of the old value is still there.
  value.SetInt(4);
  ExpectSame(value, Int(4));
  value.SetColor(0xFF00FF00u);
  EXPECT_EQ(value.GetColor(), 0xFF00FF00u);
  value.SetPercent(12.5);
  EXPECT_EQ(value.GetKind(), kKindPercent);
  // A percent is read with GetDouble, in percent units: 12.5 stays 12.5 and is not turned into
  // 0.125.
  EXPECT_EQ(value.GetDouble(), 12.5);

  // SetVector works out the element type from the contents. Two ints give a vector of int; adding
  // a string makes the kinds differ, so the element type becomes variant; an empty vector has
  // nothing to go by and is a vector of variant as well.
  CScriptVector ints;
  ints.Append(Int(1));
  ints.Append(Int(2));
  value.SetVector(ints);
  EXPECT_TRUE(value.GetType().Equals(TypeOf(kKindVector, {kIntType})));
  ints.Append(String("x"));
  value.SetVector(ints);
  EXPECT_TRUE(value.GetType().Equals(TypeOf(kKindVector, {CScriptType(kKindVariant)})));
  value.SetVector(CScriptVector());
  EXPECT_TRUE(value.GetType().Equals(TypeOf(kKindVector, {CScriptType(kKindVariant)})));

  value.Clear();
  EXPECT_EQ(value.GetKind(), kKindNone);
}

// The readers do not convert. ToFloat turns Int(3) into 3.0, but GetDouble on an int is an
// internal error, so a caller has to check the kind or convert before it reads.
TEST(VariantReaders, AskingForAnotherKindIsAnInternalError) {
  const CVariant value = Int(1);
  ExpectInternalError([&] { value.GetString(); }, kVariantFile, kLineWrongKind);
  ExpectInternalError([&] { value.GetVector(); }, kVariantFile, kLineWrongKind);
  ExpectInternalError([&] { value.GetDouble(); }, kVariantFile, kLineWrongKind);
}

// GetMethodTarget answers with a null pointer for values without methods, so its callers have to
// test the result. A struct is among those, although it has named members.
TEST(VariantReaders, CommandsAnswerMethodsPlainValuesAndStructsDoNot) {
  CVariant command = CommandVariant("A", {});
  EXPECT_NE(command.GetMethodTarget(), nullptr);
  CVariant number = Int(1);
  EXPECT_EQ(number.GetMethodTarget(), nullptr);
  CVariant point = Struct("P", {});
  EXPECT_EQ(point.GetMethodTarget(), nullptr);
}

// Equality needs the same type and the same contents, without rounding or conversion. Command
// parameters are compared in order, so M(a, b) and M(b, a) differ although they hold the same
// pairs. Sets given their elements in another order are equal, since both are sorted as they are
// built.
TEST(VariantEquality, Table) {
  const struct {
    CVariant a;
    CVariant b;
    bool equal;
  } cases[] = {
      {Int(1), Float(1.0), false},
      {Int(1), Int(1), true},
      {Float(0.1 + 0.2), Float(0.3), false},  // exact, unlike the == operator
      {Percent(5), Float(5), false},
      {Bool(true), Bool(true), true},
      {Color(1), Color(2), false},
      {String("ab"), String("ab"), true},
      {String("ab"), String("abc"), false},
      {CommandVariant("M", {{"a", Int(1)}, {"b", Int(2)}}), CommandVariant("M", {{"a", Int(1)}, {"b", Int(2)}}), true},
      {CommandVariant("M", {{"a", Int(1)}, {"b", Int(2)}}), CommandVariant("M", {{"b", Int(2)}, {"a", Int(1)}}), false},
      {Vector({Int(1)}), Vector({Int(1)}), true},
      {Vector({Int(1)}), Vector({Int(1), Int(2)}), false},
      {Vector({Int(1)}), Vector({String("1")}), false},  // types differ
      {List(kIntType, {Int(1), Int(2)}), List(kIntType, {Int(1), Int(2)}), true},
      {Set(kIntType, {Int(2), Int(1)}), Set(kIntType, {Int(1), Int(2)}), true},
      {Map(kIntType, kIntType, {{Int(1), Int(2)}}), Map(kIntType, kIntType, {{Int(1), Int(3)}}), false},
      {Struct("P", {{"x", Int(1)}}), Struct("P", {{"x", Int(1)}}), true},
      {Struct("P", {{"x", Int(1)}}), Struct("P", {{"x", Int(2)}}), false},
      {Empty(), Int(0), false},  // types differ before any value is looked at
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariantsEqual(c.a, c.b), c.equal) << c.a.ToText() << " == " << c.b.ToText();
    // VariantsDiffer has to be the exact opposite of VariantsEqual in every row, including those
    // where the types do not match.
    EXPECT_EQ(VariantsDiffer(c.a, c.b), !c.equal);
  }
}

TEST(VariantEquality, ValuesWithoutAValueAreAnInternalError) {
  const CVariant empty;
  EXPECT_TRUE(empty.Equals(empty));  // a value is equal to itself
  // Two separate objects are needed here, because an object compared with itself is answered
  // before its kind is looked at. Both sides must also have the same type: Empty() against Int(0)
  // is simply unequal and raises nothing.
  ExpectInternalError([] { VariantsEqual(CVariant(), CVariant()); }, kVariantFile, kLineEquals);
  ExpectInternalError([] { VariantsEqual(MakeVoidVariant(), MakeVoidVariant()); }, kVariantFile, kLineEquals);
  ExpectInternalError([] { VariantOrderLess(MakeVoidVariant(), MakeVoidVariant()); }, kVariantFile, kLineOrder);
}

// Each row is strictly less than the next one.
TEST(VariantOrder, AscendingChain) {
  // The kind decides before the value, which is why Int(5) comes before Float(-1e300). Within a
  // kind the first difference decides, and a value that runs out comes first: {1, 2}, then {1, 2,
  // 0}, then {1, 3}. The byte 0x82 is 130 and sorts after 'a', which is 97; as a signed char it
  // would be -126 and sort before it.
  const CVariant chain[] = {
      Bool(false),
      Bool(true),
      Int(std::numeric_limits<int32_t>::min()),
      Int(0),
      Int(5),
      Float(-1e300),
      Float(0.5),
      Float(std::numeric_limits<double>::infinity()),
      Float(std::nan("")),  // NaN sorts after every number
      Percent(-1),
      Color(1),
      Color(0xFF000000u),  // colors compare unsigned
      String(""),
      String("a"),
      String("ab"),
      String("\x82\xA0"),  // bytes compare unsigned
      CommandVariant("Move", {{"a", Int(1)}}),
      CommandVariant("Move", {{"a", Int(1)}, {"b", Int(0)}}),
      CommandVariant("Move", {{"a", Int(2)}}),
      CommandVariant("Open", {}),
      Vector({Int(1), Int(2)}),
      Vector({Int(1), Int(2), Int(0)}),
      Vector({Int(1), Int(3)}),
      List(kIntType, {}),
      Set(kIntType, {Int(1)}),
      Map(kIntType, kIntType, {{Int(1), Int(1)}}),
      Map(kIntType, kIntType, {{Int(1), Int(2)}}),
      Map(kIntType, kIntType, {{Int(2), Int(0)}}),
      Struct("P", {{"x", Int(1)}}),
      Struct("P", {{"x", Int(2)}}),
      Struct("P", {{"y", Int(0)}}),
  };
  const size_t count = std::size(chain);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(chain[i].ToText());
    EXPECT_FALSE(VariantOrderLess(chain[i], chain[i]));
    EXPECT_TRUE(VariantOrderLessOrEqual(chain[i], chain[i]));
    // Each element is compared with all the later ones and not just with its neighbour, so an
    // order that is right step by step but not transitive is caught. Sorted containers break when
    // the order is not transitive, or when a value is less than itself, as the first check of the
    // loop tests for NaN too.
    for (size_t j = i + 1; j < count; ++j) {
      EXPECT_TRUE(VariantOrderLess(chain[i], chain[j])) << chain[j].ToText();
      EXPECT_FALSE(VariantOrderLess(chain[j], chain[i])) << chain[j].ToText();
      EXPECT_TRUE(VariantOrderGreater(chain[j], chain[i])) << chain[j].ToText();
    }
  }
}

// The comparison promises a sign and no particular size, so its result is brought down to -1, 0 or
// 1 before it is held against the table.
int Sign(int order) { return (order > 0) - (order < 0); }

// Values inside values in the three-way order, each pair both ways round: the less, less-or-equal
// and greater forms agree with it.
TEST(VariantOrder, NestedValuesThreeWays) {
  // With variant as the element type a container takes elements of mixed kinds. That matters in
  // the fifth row: the inner set of {3} and 0 is sorted with the int first, since ints order below
  // sets. The other side starts with a set at that place, so it is the greater one although it has
  // fewer elements.
  const CScriptType any = TypeOf(kKindVariant);
  const CVariant nan = Float(std::nan(""));
  const struct {
    CVariant a;
    CVariant b;
    int order;
  } cases[] = {
      {Set(any, {Set(kIntType, {Int(1)})}), Set(any, {Set(kIntType, {Int(1)})}), 0},
      {Set(any, {Set(kIntType, {Int(1)})}), Set(any, {Set(kIntType, {Int(2)})}), -1},
      {Set(any, {Set(kIntType, {Int(1), Int(5)})}), Set(any, {Set(kIntType, {Int(2)})}), -1},
      {Set(any, {Set(kIntType, {})}), Set(any, {}), 1},  // the one that runs out first is less
      {Set(any, {Set(any, {Set(kIntType, {Int(3)})})}), Set(any, {Set(any, {Set(kIntType, {Int(3)}), Int(0)})}), 1},
      // Map entries: the key first, then the value.
      {Map(kIntType, any, {{Int(1), Vector({Int(9)})}}), Map(kIntType, any, {{Int(2), Vector({Int(0)})}}), -1},
      {Map(kIntType, any, {{Int(1), Vector({Int(9)})}}), Map(kIntType, any, {{Int(1), Vector({Int(0)})}}), 1},
      {Map(any, kIntType, {{Set(kIntType, {Int(1)}), Int(0)}}),
       Map(any, kIntType, {{Set(kIntType, {Int(1)}), Int(0)}, {Set(kIntType, {Int(2)}), Int(0)}}), -1},
      {Map(any, any, {{Set(kIntType, {Int(1)}), Set(kIntType, {nan})}}),
       Map(any, any, {{Set(kIntType, {Int(1)}), Set(kIntType, {Float(1e300)})}}), 1},
      // Elements of different kinds order by their kind codes (a string's is below a vector's).
      {Vector({Int(5), Vector({})}), Vector({Int(5), String("z")}), 1},
      {List(any, {Set(any, {}), Int(0)}), List(any, {Set(any, {}), Int(0)}), 0},
      // Structs: the member name, then its value.
      {Struct("P", {{"x", Set(kIntType, {Int(1)})}}), Struct("P", {{"x", Set(kIntType, {Int(1), Int(2)})}}), -1},
      {Struct("P", {{"a", Int(9)}}), Struct("P", {{"b", Int(0)}}), -1},
      // Commands: the name, the parameters in order, then their count.
      {CommandVariant("M", {{"a", Vector({Int(1)})}}), CommandVariant("M", {{"a", Vector({Int(1)})}, {"b", Int(0)}}),
       -1},
      {CommandVariant("M", {{"a", Vector({nan})}}), CommandVariant("M", {{"a", Vector({Float(1e300)})}}), 1},
      {CommandVariant("M", {{"b", Set(any, {})}}), CommandVariant("M", {{"a", Set(any, {Int(1)})}}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToText() + " vs " + c.b.ToText());
    EXPECT_EQ(Sign(VariantOrderCompare(c.a, c.b)), c.order);
    // Swapping the sides has to turn the sign round. A comparison that looks at one side first,
    // for instance to see which runs out, could get one direction right and the other wrong.
    EXPECT_EQ(Sign(VariantOrderCompare(c.b, c.a)), -c.order);
    EXPECT_EQ(VariantOrderLess(c.a, c.b), c.order < 0);
    EXPECT_EQ(VariantOrderLess(c.b, c.a), c.order > 0);
    EXPECT_EQ(VariantOrderLessOrEqual(c.a, c.b), c.order <= 0);
    EXPECT_EQ(VariantOrderGreater(c.a, c.b), c.order > 0);
    EXPECT_EQ(VariantsEqual(c.a, c.b), c.order == 0);
  }
}

// A hostile script nests sets of sets (or maps, vectors, structs and commands) deep: ordering
// two such values looks at each element once, so values 100 deep that differ only innermost
// compare at once, and a set takes them in.
TEST(VariantOrder, DeeplyNestedValuesCompareInTimeLinearInTheirSize) {
  const CScriptType any = TypeOf(kKindVariant);
  // Several wraps put an equal Int(0) in front of the nested value, so the comparison has to get
  // past a matching element, or a matching key, before it goes down. Asking "less" both ways at
  // each level would double the work per level, about 2 to the power of 100 steps for the depth
  // used here.
  const std::function<CVariant(const CVariant&)> wraps[] = {
      [&](const CVariant& v) { return Set(any, {v}); },
      [&](const CVariant& v) { return Map(any, kIntType, {{v, Int(0)}}); },
      [&](const CVariant& v) { return Set(any, {Int(0), v}); },
      [&](const CVariant& v) { return Map(kIntType, any, {{Int(0), v}}); },
      [&](const CVariant& v) { return Vector({Int(0), v}); },
      [&](const CVariant& v) { return Struct("P", {{"x", v}}); },
      [&](const CVariant& v) { return CommandVariant("M", {{"a", v}}); },
  };
  // The loop runs one past the end of the array on purpose: the last round has no wrap of its own
  // and takes them in turn by depth.
  for (size_t kind = 0; kind <= std::size(wraps); ++kind) {
    SCOPED_TRACE(kind);
    CVariant a = Int(1);
    CVariant b = Int(2);
    // One kind of wrap all the way down, and last all kinds in turn.
    for (int depth = 0; depth < 100; ++depth) {
      const auto& wrap = wraps[kind < std::size(wraps) ? kind : static_cast<size_t>(depth) % std::size(wraps)];
      a = wrap(a);
      b = wrap(b);
    }
    EXPECT_LT(VariantOrderCompare(a, b), 0);
    EXPECT_GT(VariantOrderCompare(b, a), 0);
    // The copy is a separate object with equal contents, so the comparison cannot stop at finding
    // the same address and has to walk down to the innermost value.
    EXPECT_EQ(VariantOrderCompare(a, CVariant(a)), 0);
    EXPECT_FALSE(VariantsEqual(a, b));
    // Building the set compares whole nested values with each other. The second b must be found
    // equal to the first, which leaves two elements of the three.
    const CVariant both = Set(any, {b, a, CVariant(b)});
    EXPECT_EQ(both.GetSet().GetCount(), 2);
  }
}

// A value owns everything nested in it, so destroying one destroys every level: hundreds of
// thousands go in a loop, not by as many nested destructors (far more than any stack holds). The
// vector's type is as deep as the vector.
TEST(VariantLifetime, AValueNestedHundredsOfThousandsDeepIsDestroyed) {
  const struct {
    std::function<CVariant(CVariant&&)> wrap;
    int depth;
  } cases[] = {
      {[](CVariant&& inner) {
         CCommandValue command("a");
         command.AddParam("x", std::move(inner));
         CVariant value;
         value.SetCommand(std::move(command));
         return value;
       },
       300000},
      {[](CVariant&& inner) {
         CScriptVector vector;
         vector.Append(std::move(inner));
         CVariant value;
         value.SetVector(std::move(vector));
         return value;
       },
       100000},
  };
  for (const auto& c : cases) {
    std::optional<CVariant> value = Int(7);
    // The value is moved into its new wrapper and the result moved back. Copying instead would
    // duplicate all the levels built so far at each step, and the time would grow with the square
    // of the depth.
    for (int i = 0; i < c.depth; ++i) value = c.wrap(std::move(*value));
    // A vector's type holds one element type, a command's none. This tells the two rows apart: in
    // the vector row the type is a chain that has to be taken down as well.
    EXPECT_EQ(value->GetType().GetElementCount(), value->GetKind() == kKindVector ? 1 : 0);
    // The whole chain is destroyed here, inside the test. A destructor that called itself once per
    // level would overflow the stack at this line.
    value.reset();
  }
}

// The smallest int is the answer both for -2147483648.0, where it is exact, and for values out of
// range such as 2147483648.0, one past the largest. A caller cannot tell the two apart from the
// result. -0.9 gives 0, as the cut goes toward zero and not down.
TEST(VariantTruncation, EdgesOfThe32BitRange) {
  EXPECT_EQ(TruncateToInt32(2147483647.0), 2147483647);
  EXPECT_EQ(TruncateToInt32(2147483648.0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateToInt32(-2147483648.0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateToInt32(-0.9), 0);
  EXPECT_EQ(TruncateToInt32(-std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace kvq
