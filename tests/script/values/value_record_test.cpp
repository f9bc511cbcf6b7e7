#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "platform/stack_room.h"
#include "platform/sjis_utf8.h"
#include "script/values/command_value.h"
#include "script/values/variable_table.h"
#include "script/values/variant.h"
#include "foundation/file_path.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_types.h"
#include "tests/support/small_stack_thread.h"
#include "tests/support/temp_game_folder.h"
#include "tests/script/values/value_builders.h"

namespace kvq {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

using test::kVariantFile;
using test::kIntType;
using test::kStringType;
using test::kAnyType;
constexpr int kLineWrite = 4;

Bytes Write(CSerializable& object) {
  CSerialStream stream(true);
  stream.TransferObject(object);
  return stream.GetBytes();
}

Bytes Write(const CVariant& value) {
  CVariant copy(value);
  return Write(static_cast<CSerializable&>(copy));
}

// A reading stream over the bytes, loaded from a loose file of a temporary game folder.
class CReadingStream {
 public:
  explicit CReadingStream(const Bytes& bytes) {
    m_folder.WriteFile("UserData/Value.dat", bytes);
    EXPECT_EQ(m_stream.LoadFromFile(CFilePath("UserData\\Value.dat"), true), 0);
  }
  CSerialStream& Get() { return m_stream; }

 private:
  CTempGameFolder m_folder;
  CSerialStream m_stream{false};
};

// Reads the bytes into the object; every byte must be used.
void Read(const Bytes& bytes, CSerializable& object) {
  CReadingStream stream(bytes);
  stream.Get().TransferObject(object);
  EXPECT_EQ(stream.Get().GetCursor(), bytes.size());
}

CVariant ReadValue(const Bytes& bytes) {
  CVariant value;
  Read(bytes, value);
  return value;
}

Bytes Le32(int32_t v) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &v, 4);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(const std::string& s) {
  Bytes bytes(s.begin(), s.end());
  bytes.push_back(0);
  return bytes;
}

TEST(ValueRecord, ExactBytes) {
  EXPECT_EQ(Write(Int(7)), (Bytes{2, 0, 0, 0, 7, 0, 0, 0}));
  EXPECT_EQ(Write(Bool(true)), (Bytes{1, 0, 0, 0, 1}));
  EXPECT_EQ(Write(String("ab")), (Bytes{6, 0, 0, 0, 0x61, 0x62, 0}));
  EXPECT_EQ(Write(CVariant(TypeOf(kKindVector, {kIntType}))),
            (Bytes{0x65, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Write(Color(0x80FF0102u)), (Bytes{5, 0, 0, 0, 0x02, 0x01, 0xFF, 0x80}));
  EXPECT_EQ(Write(CVariant()), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Write(CommandVariant("M", {{"x", Int(1)}})),
            Concat({Le32(100), Text("M"), Le32(1), Text("x"), Le32(2), Le32(1)}));
  EXPECT_EQ(Write(Struct("P", {{"a", Int(3)}})),
            Concat({Le32(400), Le32(0), Text("P"), Le32(1), Text("a"), Le32(2), Le32(2), Le32(3)}));
}

TEST(ValueRecord, RoundTrips) {
  const CVariant values[] = {
      Bool(false),
      Int(-5),
      Float(0.1),
      Percent(12.5),
      Color(0xDEADBEEFu),
      String("\x82\xA0 text"),
      CommandVariant("Move", {{"x", Int(1)}, {"to", String("a/b")}, {"x", Vector({Float(2)})}}),
      Vector({Int(1), String("mixed"), Vector({})}),
      List(kIntType, {Int(3), Int(1), Int(2)}),
      Set(kAnyType, {String("a"), Int(5), Bool(true)}),
      Map(kStringType, TypeOf(kKindList, {kIntType}),
          {{String("b"), List(kIntType, {Int(1)})}, {String("a"), List(kIntType, {})}}),
      CVariant(TypeOf(kKindMap, {kIntType, kIntType})),
      CVariant(),
  };
  for (const CVariant& value : values) {
    SCOPED_TRACE(value.ToText());
    const CVariant back = ReadValue(Write(value));
    EXPECT_TRUE(back.GetType().Equals(value.GetType()));
    EXPECT_EQ(back.ToText(), value.ToText());
    if (value.GetKind() != kKindNone) {
      EXPECT_TRUE(back.Equals(value));
    }
  }
}

TEST(ValueRecord, StructComesBackWithItsClassNameAndMembers) {
  const CVariant point = Struct("Point", {{"x", Int(1)}, {"name", String("p")}});
  const CVariant back = ReadValue(Write(point));
  EXPECT_EQ(back.GetType().GetClassName(), "Point");
  EXPECT_EQ(back.ToText(), "Point{name=\"p\", x=1}");
  EXPECT_TRUE(back.Equals(point));
}

TEST(ValueRecord, ReadingReplacesWhatWasThere) {
  CVariant value = Vector({Int(1)});
  Read(Write(String("s")), value);
  EXPECT_EQ(value.GetString(), "s");
  CCommandValue command = Command("Old", {{"a", Int(1)}});
  CCommandValue written = Command("New", {{"b", Int(2)}});
  Read(Write(written), command);
  EXPECT_TRUE(command == written);
}

TEST(ValueRecord, ValuesWithoutAValueAreNotWritten) {
  ExpectInternalError([] { Write(MakeVoidVariant()); }, kVariantFile, kLineWrite);
  ExpectInternalError([] { Write(CVariant(CScriptType(kKindVariant))); }, kVariantFile, kLineWrite);
}

TEST(TableRecord, RoundTripLeavesTheWrittenTableUntouched) {
  CVariableTable table;
  table.SetVariable("v", CVariable(TypeOf(kKindVector, {kIntType}), Vector({Int(4)})));
  table.SetVariable("n", CVariable(kIntType, Int(9)));
  table.SetVariable("any", CVariable(kAnyType, String("s")));
  const Bytes bytes = Write(table);
  EXPECT_TRUE(table.Find("v")->GetType().Equals(TypeOf(kKindVector, {kIntType})));

  CVariableTable back;
  back.SetVariable("stale", CVariable(kIntType));
  Read(bytes, back);
  EXPECT_EQ(back.GetCount(), 3);
  EXPECT_FALSE(back.HasVariable("stale"));
  EXPECT_TRUE(back.Find("v")->GetType().Is(kKindVector));  // only the declared kind is stored
  EXPECT_TRUE(back.Find("v")->GetValue().GetType().Equals(TypeOf(kKindVector, {kIntType})));
  EXPECT_EQ(back.Find("n")->GetValue().GetInt(), 9);
  EXPECT_EQ(back.Find("any")->GetValue().GetString(), "s");
  EXPECT_TRUE(back.MatchesDeclarations(table) == false);  // the vector lost its element type
}

TEST(TableRecord, AVariableWithoutAValueReadsBackWithoutAnInternalError) {
  CVariableTable table;
  table.SetVariable("x", CVariable(kIntType));
  table.FindOrInsert("nothing");  // declared kind 0, no value
  CVariableTable back;
  Read(Write(table), back);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.Find("nothing")->GetValue().GetKind(), kKindNone);
}

// Damaged records: each must end in CException_IO, never a fatal box, a crash or a huge allocation.
// A struct whose one member has no value, as a table saves it.
Bytes StructWithoutValue() {
  CVariableTable members;
  members.FindOrInsert("a");
  CVariant value;
  value.SetStruct("P", members);
  return Write(value);
}

// The record of an empty container with its count replaced and items appended.
Bytes WithItems(const CVariant& emptyContainer, int32_t count, std::initializer_list<Bytes> items) {
  const Bytes written = Write(emptyContainer);
  Bytes bytes = Concat({Bytes(written.begin(), written.end() - 4), Le32(count)});
  for (const Bytes& item : items) bytes = Concat({bytes, item});
  return bytes;
}

TEST(ValueRecord, DamagedRecordsAreLoadErrors) {
  Bytes deep;
  for (int i = 0; i < 20000; ++i) {
    const Bytes level = Concat({Le32(kKindVector), Le32(1)});
    deep.insert(deep.end(), level.begin(), level.end());
  }
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short kind", {2, 0, 0}},
      {"short int", {2, 0, 0, 0, 7}},
      {"short double", {3, 0, 0, 0, 0, 0, 0, 0}},
      {"string without end", {6, 0, 0, 0, 'a', 'b'}},
      {"unknown kind", Le32(7)},
      {"negative kind", Le32(-1)},
      {"variant value", Le32(kKindVariant)},
      {"void value", Le32(kKindVoid)},
      {"unknown element kind", Concat({Le32(kKindVector), Le32(1), Le32(999), Le32(0)})},
      {"negative element count", Concat({Le32(kKindVector), Le32(-1)})},
      {"huge element count", Concat({Le32(kKindVector), Le32(0x7FFFFFFF), Le32(2)})},
      {"negative container count", Concat({Le32(kKindVector), Le32(1), Le32(kKindInt), Le32(-5)})},
      {"huge container count", Concat({Le32(kKindList), Le32(1), Le32(kKindInt), Le32(0x7FFFFFFF), Le32(2), Le32(1)})},
      {"huge map count", Concat({Le32(kKindMap), Le32(0), Le32(0x7FFFFFFF)})},
      {"huge parameter count", Concat({Le32(kKindCommand), Text("M"), Le32(0x7FFFFFFF), Text("x")})},
      {"negative parameter count", Concat({Le32(kKindCommand), Text("M"), Le32(-1)})},
      {"huge member count", Concat({Le32(kKindStruct), Le32(0), Text("P"), Le32(0x7FFFFFFF)})},
      {"unknown declared kind", Concat({Le32(kKindStruct), Le32(0), Text("P"), Le32(1), Text("a"), Le32(55), Le32(0)})},
      {"deep nesting cut short", deep},
      // Values without a value have no order: a set or a map key cannot hold them.
      {"valueless set items", WithItems(CVariant(TypeOf(kKindSet, {kAnyType})), 2, {Le32(0), Le32(0)})},
      {"valueless map key", WithItems(CVariant(TypeOf(kKindMap, {kAnyType, kIntType})), 1, {Le32(0), Write(Int(1))})},
      {"valueless inside set items",
       WithItems(CVariant(TypeOf(kKindSet, {kAnyType})), 2, {StructWithoutValue(), StructWithoutValue()})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordedMessageBoxes boxes;
    CReadingStream stream(c.bytes);
    CVariant value;
    try {
      stream.Get().TransferObject(value);
      ADD_FAILURE() << "read without an error";
    } catch (const CException_IO& e) {
      EXPECT_EQ(e.GetMessage().rfind(Utf8ToSjis("ファイルの読み込みに失敗しました") + "\n", 0), 0u);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
    value.ToText();  // whatever was read so far is a consistent value
  }
}

TEST(ValueRecord, AnyNonZeroBoolByteReadsAsTrue) {
  const CVariant value = ReadValue({1, 0, 0, 0, 7});
  EXPECT_TRUE(value.GetBool());
  EXPECT_TRUE(value.Equals(Bool(true)));
}

// A vector of vectors carries its element types as deep as it nests, in its own type record and
// in each element's.
TEST(ValueRecord, NestedElementTypesReadBack) {
  CVariant value = Vector({Int(1)});
  for (int i = 0; i < 100; ++i) value = Vector({value});
  const CVariant back = ReadValue(Write(value));
  EXPECT_TRUE(back.GetType().Equals(value.GetType()));
  EXPECT_TRUE(back.Equals(value));
}

// Each kind that holds a value, nested in itself: the bytes of one level before the nested value
// record (nothing follows it), and the text of one level around the nested value's text.
struct DeepKind {
  const char* name;
  Bytes level;
  const char* opening;
  const char* closing;
};

const DeepKind kDeepKinds[] = {
    {"command", Concat({Le32(kKindCommand), Text("a"), Le32(1), Text("x")}), "@a(x=", ")"},
    {"vector", Concat({Le32(kKindVector), Le32(1), Le32(kKindVariant), Le32(1)}), "vector{", "}"},
    {"list", Concat({Le32(kKindList), Le32(1), Le32(kKindVariant), Le32(1)}), "list{", "}"},
    {"set", Concat({Le32(kKindSet), Le32(1), Le32(kKindVariant), Le32(1)}), "set{", "}"},
    {"map", Concat({Le32(kKindMap), Le32(2), Le32(kKindInt), Le32(kKindVariant), Le32(1), Write(Int(1))}), "map{1=",
     "}"},
    {"struct", Concat({Le32(kKindStruct), Le32(0), Text("P"), Le32(1), Text("m"), Le32(kKindVariant)}), "P{m=", "}"},
};

// depth levels around the innermost record.
Bytes Nested(const Bytes& level, int depth, const Bytes& innermost) {
  Bytes bytes;
  bytes.reserve(level.size() * static_cast<size_t>(depth) + innermost.size());
  for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
  bytes.insert(bytes.end(), innermost.begin(), innermost.end());
  return bytes;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  repeated.reserve(text.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// Values nest as deep as memory allows, and what a script can build it can save and load: a
// record nested 10,000 deep, far deeper than the thread's small stack takes the walks, reads
// back, and the value is copied, compared, ordered, written as text and as the same record,
// and destroyed.
TEST(ValueRecord, DeepValuesReadCopyCompareAndWriteBack) {
  constexpr int kDepth = 10000;
  RunOnSmallStack(size_t{512} << 10, [] {
    for (const DeepKind& kind : kDeepKinds) {
      SCOPED_TRACE(kind.name);
      const Bytes bytes = Nested(kind.level, kDepth, Write(Int(7)));
      const CVariant value = ReadValue(bytes);
      const CVariant copy = value;
      EXPECT_TRUE(copy.Equals(value));
      EXPECT_EQ(VariantOrderCompare(copy, value), 0);
      const CVariant larger = ReadValue(Nested(kind.level, kDepth, Write(Int(8))));
      EXPECT_FALSE(larger.Equals(value));
      EXPECT_EQ(VariantOrderCompare(value, larger), -1);
      EXPECT_EQ(VariantOrderCompare(larger, value), 1);
      EXPECT_EQ(value.ToText(), Repeated(kind.opening, kDepth) + "7" + Repeated(kind.closing, kDepth));
      EXPECT_EQ(Write(copy), bytes);
    }
  });
}

// Reading recurses once per level of the record. A record deeper than the stack that can still
// be had (none beyond the thread's own small stack here) is damage, with the load error of any
// damaged record.
TEST(ValueRecord, RecordsDeeperThanTheStackThatCanBeHadAreDamage) {
  const Bytes bytes = Nested(kDeepKinds[0].level, 100000, Write(Int(7)));
  RunOnSmallStack(size_t{256} << 10, [&bytes] {
    const size_t bound = SetStackPiecesBound(0);
    CRecordedMessageBoxes boxes;
    CSerialStream stream(bytes);
    CVariant value;
    EXPECT_THROW(stream.TransferObject(value), CException_IO);
    SetStackPiecesBound(bound);
    EXPECT_TRUE(boxes.GetBoxes().empty());
  });
}

}  // namespace
}  // namespace kvq
