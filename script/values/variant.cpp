/*
 * Holds, copies, converts, compares, prints and serializes one script value. The kind in m_type
 * decides where the value lives: numbers, bools and colours in the m_scalar union, strings in
 * m_text, and commands, containers and struct members in the object m_object owns. The setters
 * clear the old value before storing a new one, and the getters refuse a kind that does not match.
 * Copying, equality, ordering and printing can recurse through nested values, so their entry
 * points ask HasValueRoom first and otherwise continue inside WithValueRoom.
 */
#include "script/values/variant.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "foundation/exception.h"
#include "foundation/shift_jis.h"
#include "script/values/command_value.h"
#include "script/values/flat_release.h"
#include "script/values/script_containers.h"
#include "script/values/script_errors.h"
#include "script/values/script_method_target.h"
#include "script/values/value_record.h"
#include "script/values/value_stack_room.h"
#include "script/values/variable_table.h"

namespace kvq {

namespace {

// Passed to RaiseScriptInternalError together with one of the line numbers below, so a report
// depends on these constants and not on where the code stands.
constexpr int kVariantFile = 20664;
// Fixed report lines of this file.
constexpr int kLineAssign = 1;
constexpr int kLineEquals = 2;
constexpr int kLineOrder = 3;
constexpr int kLineWrite = 4;
constexpr int kLineWrongKind = 5;

// The text forms are formatted into a buffer of this size; only a long string reaches its end.
constexpr int kTextBufferSize = 1024;

// Kinds that hold a value: everything but none, variant, void and unknown codes.
bool HoldsValue(int32_t kind) {
  // The range test counts each code from kKindBool to kKindString as a value, so a valueless kind
  // must not get a code between them.
  return (kind >= kKindBool && kind <= kKindString) || kind == kKindCommand || IsContainerKind(kind) ||
         kind == kKindStruct;
}

// Kinds whose value is in m_object. A kind added here needs its own case in MakeDefaultObject and
// CloneObject; without one, the latter would copy it as a member table.
bool OwnsObject(int32_t kind) { return kind == kKindCommand || IsContainerKind(kind) || kind == kKindStruct; }

[[noreturn]] void ThrowVariant() { throw CException_Variant(); }

// Null is a normal result: CreateDefaultValue also calls this for floats, percents, strings and
// kinds without a value, which own no object.
std::unique_ptr<CSerializable> MakeDefaultObject(int32_t kind) {
  switch (kind) {
    case kKindCommand: return std::make_unique<CCommandValue>();
    case kKindVector: return std::make_unique<CScriptVector>();
    case kKindList: return std::make_unique<CScriptList>();
    case kKindSet: return std::make_unique<CScriptSet>();
    case kKindMap: return std::make_unique<CScriptMap>();
    case kKindStruct: return std::make_unique<CVariableTable>();
    default: return nullptr;
  }
}

// The cast is unchecked, so T must be the object's real class; the kind stored beside the object
// is what vouches for it.
template <typename T>
std::unique_ptr<CSerializable> CloneAs(const CSerializable& object) {
  return std::make_unique<T>(static_cast<const T&>(object));
}

// The default case stands for structs, because CopyValueFrom lets through just the kinds that
// OwnsObject accepts.
std::unique_ptr<CSerializable> CloneObject(int32_t kind, const CSerializable& object) {
  switch (kind) {
    case kKindCommand: return CloneAs<CCommandValue>(object);
    case kKindVector: return CloneAs<CScriptVector>(object);
    case kKindList: return CloneAs<CScriptList>(object);
    case kKindSet: return CloneAs<CScriptSet>(object);
    case kKindMap: return CloneAs<CScriptMap>(object);
    default: return CloneAs<CVariableTable>(object);
  }
}

// Digits after the point: one, plus one while a fraction remains, at most eight. Negative values
// with a fraction already fail the first test and keep one digit.
int DecimalCount(double value) {
  // For 0.25, x starts at 2.5 and has a fraction, so it becomes 25 with count 2 and the loop ends.
  // For 3, x is 30 at once and one digit stays, which prints as 3.0. NaN and infinity fail the
  // comparison and also give 1.
  double x = value * 10;
  int count = 1;
  while (count < 8 && x > std::trunc(x)) {
    x *= 10;
    ++count;
  }
  return count;
}

std::string FormatReal(double value, bool percent) {
  char buffer[kTextBufferSize];
  // The star takes its precision from DecimalCount. A percent is printed as its stored number, so
  // 50 gives 50.0%. Even the largest double, with 309 digits before the point, fits the buffer.
  FormatBuffer(buffer, kTextBufferSize, percent ? "%1.*f%%" : "%1.*f", DecimalCount(value), value);
  return buffer;
}

void AppendStructText(const CVariant& value, std::string& text) {
  // A class P with members x = 1 and y = 2 gives P{x=1, y=2}, the members in name order. Each
  // member goes back through AppendText, so the room is checked again at every level.
  text += value.GetType().GetClassName() + "{";
  const char* separator = "";
  for (const auto& [name, variable] : value.GetMembers().GetVariables()) {
    text += separator;
    text += name + "=";
    variable.GetValue().AppendText(text);
    separator = ", ";
  }
  text += "}";
}

// A total order of doubles: numeric, with NaN after every number, so that sets and maps stay
// well ordered whatever scripts compute.
int CompareReal(double a, double b) {
  // With one NaN the difference of the two flags is 1 or -1, placing the NaN last; with two it is
  // 0, so all NaNs share one place in the order.
  if (std::isnan(a) || std::isnan(b)) return int{std::isnan(a)} - int{std::isnan(b)};
  return a < b ? -1 : (b < a ? 1 : 0);
}

template <typename T>
int CompareBy(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Values and elements are compared once each, three ways: a "less" asked both ways would
// compare every nested element twice at each level, twice as often at each level deeper.

// Two values of the same kind: -1, 0 or 1.
int CompareSameKind(const CVariant& a, const CVariant& b) {
  // Both values must have the same kind, which VariantOrderCompare ensures; otherwise a getter of
  // b would raise an internal error.
  switch (a.GetKind()) {
    case kKindBool: return CompareBy(a.GetBool(), b.GetBool());
    case kKindInt: return CompareBy(a.GetInt(), b.GetInt());
    // Colours compare as unsigned numbers, so alpha in the top byte weighs most, then red, green
    // and blue.
    case kKindColor: return CompareBy(a.GetColor(), b.GetColor());
    case kKindFloat:
    case kKindPercent: return CompareReal(a.GetDouble(), b.GetDouble());
    case kKindString: return CompareBy(a.GetString(), b.GetString());
    case kKindCommand: return a.GetCommand().Compare(b.GetCommand());
    case kKindVector: return a.GetVector().Compare(b.GetVector());
    case kKindList: return a.GetList().Compare(b.GetList());
    case kKindSet: return a.GetSet().Compare(b.GetSet());
    case kKindMap: return a.GetMap().Compare(b.GetMap());
    // The class name takes no part here: structs of two classes with equal members compare as 0.
    case kKindStruct: return a.GetMembers().Compare(b.GetMembers());
    // Reached by two values of the same valueless kind, such as two void ones. Different kinds
    // were already ordered by their codes.
    default: RaiseScriptInternalError(kVariantFile, kLineOrder);
  }
}

}  // namespace

int VariantOrderCompare(const CVariant& a, const CVariant& b) {
  // The kind outranks the number, so an int and a float are ordered by their kind codes even when
  // they are numerically equal.
  if (a.GetKind() != b.GetKind()) return a.GetKind() < b.GetKind() ? -1 : 1;
  if (!HasValueRoom()) return WithValueRoom([&] { return CompareSameKind(a, b); });
  return CompareSameKind(a, b);
}

int32_t TruncateToInt32(double value) {
  // Only values strictly inside (-2^31 - 1, 2^31) truncate to a 32-bit integer.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  // The test above keeps this cast defined: -2147483648.5 passes and becomes -2147483648. Its
  // negated form also catches NaN, for which both comparisons are false.
  return static_cast<int32_t>(value);
}

// The double is the widest member, so setting it gives all bytes of the union a defined value.
CVariant::CVariant() { m_scalar.real = 0.0; }

CVariant::CVariant(const CScriptType& type) : m_type(type) { CreateDefaultValue(); }

// Accepts any kind, even one without a value, unlike copy assignment. The object and text start
// empty and are filled by CopyValueFrom.
CVariant::CVariant(const CVariant& other) : m_type(other.m_type), m_scalar(other.m_scalar) { CopyValueFrom(other); }

CVariant::CVariant(CVariant&& other) noexcept
    : m_type(std::move(other.m_type)),
      m_scalar(other.m_scalar),
      m_object(std::move(other.m_object)),
      m_text(std::move(other.m_text)) {
  // Without this the source could keep a kind whose object or text has moved away, and its getters
  // would then fail or give a leftover value.
  other.Clear();
}

// The source may live inside the value being replaced, so it is taken out whole before the old
// value is released.
CVariant& CVariant::operator=(CVariant&& other) noexcept {
  if (this != &other) {
    CVariant taken(std::move(other));
    // After the swaps the old value sits in taken and is released at the end of the block, when
    // this value is already complete.
    std::swap(m_type, taken.m_type);
    std::swap(m_scalar, taken.m_scalar);
    m_object.swap(taken.m_object);
    m_text.swap(taken.m_text);
  }
  return *this;
}

CVariant& CVariant::operator=(const CVariant& other) {
  // Tested before the kind, so assigning a valueless value to itself is not an error.
  if (this == &other) return *this;
  if (!HoldsValue(other.GetKind())) RaiseScriptInternalError(kVariantFile, kLineAssign);
  // The copy is finished before this value changes. A copy that throws leaves the old value in
  // place, and the source may be a part of this value.
  return *this = CVariant(other);
}

// Plain deletion of m_object would run one destructor inside another for each nested level, so the
// object is handed to ReleaseFlat before the member's own destructor runs.
CVariant::~CVariant() { ReleaseFlat(m_object); }

void CVariant::ReleaseObject() noexcept { ReleaseFlat(m_object); }

// Expects m_object to be empty and the type and scalar to be copied already, as the copy
// constructor does.
void CVariant::CopyValueFrom(const CVariant& other) {
  if (other.GetKind() == kKindString) m_text = other.m_text;
  if (!OwnsObject(other.GetKind()) || !other.m_object) return;
  const auto clone = [&other] { return CloneObject(other.GetKind(), *other.m_object); };
  // Cloning a member table copies the variants in it, and each of those comes back here, so the
  // room is checked at every level.
  m_object = HasValueRoom() ? clone() : WithValueRoom(clone);
}

// Expects the text to be empty and no object to be owned. Floats, percents and strings need no
// case: the zeroed scalar or the empty text is already their default.
void CVariant::CreateDefaultValue() {
  m_scalar.real = 0.0;
  switch (GetKind()) {
    case kKindBool: m_scalar.boolean = false; break;
    case kKindInt: m_scalar.integer = 0; break;
    case kKindColor: m_scalar.color = 0; break;
    default: m_object = MakeDefaultObject(GetKind()); break;
  }
}

// Clear must come first, since it also resets the type and would wipe a kind set before it.
void CVariant::Reset(int32_t kind) {
  Clear();
  m_type.Reset(kind);
}


// The union member named here must be the one the getters read for that kind. The value is passed
// by copy, so it survives the Reset inside SetScalar.
void CVariant::SetBool(bool value) { SetScalar(kKindBool, &Scalar::boolean, value); }
void CVariant::SetFloat(double value) { SetScalar(kKindFloat, &Scalar::real, value); }
// Takes the number of percent: 50 means 50%, not 0.5.
void CVariant::SetPercent(double percent) { SetScalar(kKindPercent, &Scalar::real, percent); }
void CVariant::SetColor(uint32_t argb) { SetScalar(kKindColor, &Scalar::color, argb); }

void CVariant::SetString(const std::string& text) {
  std::string copy = text;  // the text may be this value's own
  Reset(kKindString);
  m_text = std::move(copy);
}

// The object's class must match the type's kind, since Object casts without a check. Both
// arguments are complete before Clear runs, so a setter given a part of this very value has
// already copied it.
void CVariant::SetObject(CScriptType type, std::unique_ptr<CSerializable> object) {
  Clear();
  m_type = std::move(type);
  m_object = std::move(object);
}

void CVariant::SetCommand(const CCommandValue& command) {
  SetObject(CScriptType(kKindCommand), std::make_unique<CCommandValue>(command));
}

void CVariant::SetCommand(CCommandValue&& command) {
  SetObject(CScriptType(kKindCommand), std::make_unique<CCommandValue>(std::move(command)));
}

void CVariant::SetVector(const CScriptVector& vector) { SetVector(CScriptVector(vector)); }

void CVariant::SetVector(CScriptVector&& vector) {
  CScriptType type(kKindVector);
  // The common type has to be read before the vector is moved from below.
  type.AddElementType(vector.GetCommonElementType());
  SetObject(std::move(type), std::make_unique<CScriptVector>(std::move(vector)));
}

void CVariant::SetStruct(const std::string& className, const CVariableTable& members) {
  CScriptType type(kKindStruct);
  type.SetClassName(className);
  SetObject(std::move(type), std::make_unique<CVariableTable>(members));
}

bool CVariant::GetBool() const {
  if (GetKind() != kKindBool) RaiseScriptInternalError(kVariantFile, kLineWrongKind);
  return m_scalar.boolean;
}

void CVariant::RefuseWrongKind() { RaiseScriptInternalError(kVariantFile, kLineWrongKind); }

// Gives the stored number for both kinds, so 50% reads as 50.0; ToFloat is what scales it to 0.5.
double CVariant::GetDouble() const {
  if (GetKind() != kKindFloat && GetKind() != kKindPercent) RaiseScriptInternalError(kVariantFile, kLineWrongKind);
  return m_scalar.real;
}

uint32_t CVariant::GetColor() const {
  if (GetKind() != kKindColor) RaiseScriptInternalError(kVariantFile, kLineWrongKind);
  return m_scalar.color;
}

const std::string& CVariant::GetString() const {
  if (GetKind() != kKindString) RaiseScriptInternalError(kVariantFile, kLineWrongKind);
  return m_text;
}

// One const helper serves both forms of each getter: the constness of m_object does not extend to
// what it points to, and the const getters add it back in their return type.
template <typename T>
T& CVariant::Object(int32_t kind) const {
  if (GetKind() != kind || !m_object) RaiseScriptInternalError(kVariantFile, kLineWrongKind);
  return static_cast<T&>(*m_object);
}

const CCommandValue& CVariant::GetCommand() const { return Object<CCommandValue>(kKindCommand); }
CCommandValue& CVariant::GetCommand() { return Object<CCommandValue>(kKindCommand); }
const CScriptVector& CVariant::GetVector() const { return Object<CScriptVector>(kKindVector); }
CScriptVector& CVariant::GetVector() { return Object<CScriptVector>(kKindVector); }
const CScriptList& CVariant::GetList() const { return Object<CScriptList>(kKindList); }
CScriptList& CVariant::GetList() { return Object<CScriptList>(kKindList); }
const CScriptSet& CVariant::GetSet() const { return Object<CScriptSet>(kKindSet); }
CScriptSet& CVariant::GetSet() { return Object<CScriptSet>(kKindSet); }
const CScriptMap& CVariant::GetMap() const { return Object<CScriptMap>(kKindMap); }
CScriptMap& CVariant::GetMap() { return Object<CScriptMap>(kKindMap); }
const CVariableTable& CVariant::GetMembers() const { return Object<CVariableTable>(kKindStruct); }
CVariableTable& CVariant::GetMembers() { return Object<CVariableTable>(kKindStruct); }

CScriptMethodTarget* CVariant::GetMethodTarget() {
  // Tested first because the getters below raise an internal error when the object is null. A
  // struct has an object but no methods here, so it ends at the default.
  if (!m_object) return nullptr;
  switch (GetKind()) {
    case kKindCommand: return &GetCommand();
    case kKindVector: return &GetVector();
    case kKindList: return &GetList();
    case kKindSet: return &GetSet();
    case kKindMap: return &GetMap();
    default: return nullptr;
  }
}

// Strings are not parsed, here or in the numeric conversions; they throw like the other kinds
// without a case. NaN differs from 0.0 and gives true.
CVariant CVariant::ToBool() const {
  switch (GetKind()) {
    case kKindBool: return *this;
    case kKindInt: return MakeBoolVariant(m_scalar.integer != 0);
    case kKindFloat:
    case kKindPercent: return MakeBoolVariant(m_scalar.real != 0.0);
    default: ThrowVariant();
  }
}

CVariant CVariant::ToInt() const {
  switch (GetKind()) {
    case kKindBool: return MakeIntVariant(m_scalar.boolean ? 1 : 0);
    case kKindInt: return *this;
    case kKindFloat: return MakeIntVariant(TruncateToInt32(m_scalar.real));
    // Scaled first and then cut toward zero: 250% is 2.5 and gives 2, while 50% gives 0.
    case kKindPercent: return MakeIntVariant(TruncateToInt32(m_scalar.real * 0.01));
    default: ThrowVariant();
  }
}

CVariant CVariant::ToFloat() const {
  switch (GetKind()) {
    case kKindBool: return MakeFloatVariant(m_scalar.boolean ? 1.0 : 0.0);
    case kKindInt: return MakeFloatVariant(m_scalar.integer);
    case kKindFloat: return *this;
    case kKindPercent: return MakeFloatVariant(m_scalar.real * 0.01);
    default: ThrowVariant();
  }
}

CVariant CVariant::ToPercent() const {
  switch (GetKind()) {
    case kKindBool: return MakePercentVariant(m_scalar.boolean ? 100.0 : 0.0);
    // Multiplied as a double, so a large int cannot overflow: 2147483647 gives 214748364700
    // percent.
    case kKindInt: return MakePercentVariant(m_scalar.integer * 100.0);
    case kKindFloat: return MakePercentVariant(m_scalar.real * 100);
    case kKindPercent: return *this;
    default: ThrowVariant();
  }
}

CVariant CVariant::ToString() const {
  // A string is returned as it is; going through ToText would put it in quotes.
  if (GetKind() == kKindString) return *this;
  if (!HoldsValue(GetKind())) ThrowVariant();
  return MakeStringVariant(ToText());
}

CVariant CVariant::ToColor() const {
  if (GetKind() != kKindColor) ThrowVariant();
  return *this;
}

CVariant CVariant::ToCommand() const {
  if (GetKind() != kKindCommand) ThrowVariant();
  return *this;
}

bool CVariant::Equals(const CVariant& other) const {
  if (!HasValueRoom()) return WithValueRoom([&] { return EqualsHere(other); });
  return EqualsHere(other);
}

bool CVariant::EqualsHere(const CVariant& other) const {
  // Comes before the kind switch, so a valueless value equals itself without an internal error,
  // and so does a value holding NaN.
  if (this == &other) return true;
  // There is no numeric conversion: the int 1 and the float 1.0 are unequal.
  if (m_type != other.m_type) return false;
  switch (GetKind()) {
    case kKindBool: return m_scalar.boolean == other.m_scalar.boolean;
    case kKindInt: return m_scalar.integer == other.m_scalar.integer;
    case kKindColor: return m_scalar.color == other.m_scalar.color;
    case kKindFloat:
    // Plain equality, unlike CompareReal: two separate NaN values are unequal here, though the
    // order puts them level.
    case kKindPercent: return m_scalar.real == other.m_scalar.real;
    case kKindString: return m_text == other.m_text;
    case kKindCommand: return GetCommand() == other.GetCommand();
    case kKindVector: return GetVector() == other.GetVector();
    case kKindList: return GetList() == other.GetList();
    case kKindSet: return GetSet() == other.GetSet();
    case kKindMap: return GetMap() == other.GetMap();
    case kKindStruct: return GetMembers() == other.GetMembers();
    default: RaiseScriptInternalError(kVariantFile, kLineEquals);
  }
}

std::string CVariant::ToText() const {
  std::string text;
  AppendText(text);
  return text;
}

void CVariant::AppendText(std::string& text) const {
  if (!HasValueRoom()) return WithValueRoom([&] { AppendTextHere(text); });
  AppendTextHere(text);
}

void CVariant::AppendTextHere(std::string& text) const {
  // Each nested level has its own buffer of this size on the stack, which is why AppendText checks
  // the room before every call. Cases that break leave their text here for the append at the end;
  // the others write to text directly and return.
  char buffer[kTextBufferSize];
  switch (GetKind()) {
    case kKindBool: text += m_scalar.boolean ? "true" : "false"; return;
    case kKindInt: FormatBuffer(buffer, kTextBufferSize, "%d", m_scalar.integer); break;
    case kKindFloat: text += FormatReal(m_scalar.real, false); return;
    case kKindPercent: text += FormatReal(m_scalar.real, true); return;
    case kKindColor: {
      // The value is stored as ARGB but printed with alpha last: 0x80FF0000 gives
      // RGBA(255,0,0,128).
      const uint32_t c = m_scalar.color;
      FormatBuffer(buffer, kTextBufferSize, "RGBA(%d,%d,%d,%d)", static_cast<int>((c >> 16) & 0xFF),
                   static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF), static_cast<int>(c >> 24));
      break;
    }
    case kKindString: FormatBuffer(buffer, kTextBufferSize, "\"%s\"", m_text.c_str()); break;
    case kKindCommand: GetCommand().AppendText(text); return;
    case kKindVector: GetVector().AppendText(text); return;
    case kKindList: GetList().AppendText(text); return;
    case kKindSet: GetSet().AppendText(text); return;
    case kKindMap: GetMap().AppendText(text); return;
    case kKindStruct: AppendStructText(*this, text); return;
    // Valueless kinds still print, whereas ToString throws for them.
    default: text += "?"; return;
  }
  text += buffer;
}

void CVariant::Serialize(CSerialStream& stream) {
  TransferNested(stream, [&] { SerializeHere(stream); });
}

void CVariant::SerializeHere(CSerialStream& stream) {
  if (stream.IsWriting()) {
    // A value of kind none may be written and consists of its type alone; void and unknown kinds
    // are refused before any byte goes out.
    if (GetKind() != kKindNone && !HoldsValue(GetKind())) RaiseScriptInternalError(kVariantFile, kLineWrite);
    stream.TransferObject(m_type);
    TransferValue(stream);
    return;
  }
  // The old value is gone before reading begins, so a read that fails at the type leaves this
  // value empty.
  Clear();
  // The type is read aside, so that a damaged record never leaves a kind without its object.
  CScriptType type;
  stream.TransferObject(type);
  if (type.GetKind() != kKindNone && !HoldsValue(type.GetKind())) ThrowDamagedRecord(stream);
  if (type.GetKind() == kKindNone) NoteValuelessRead();
  m_type = std::move(type);
  // Must run before TransferValue, which reads into the object made here and would otherwise
  // dereference null.
  CreateDefaultValue();
  TransferValue(stream);
}

// One routine for both directions, so the written and the read layout cannot drift apart. The type
// must be in place first, because its kind picks the layout.
void CVariant::TransferValue(CSerialStream& stream) {
  switch (GetKind()) {
    case kKindBool: {
      uint8_t byte = m_scalar.boolean ? 1 : 0;
      stream.TransferBytes(&byte, 1);
      if (!stream.IsWriting()) m_scalar.boolean = byte != 0;  // any other byte than 0 reads as true
      break;
    }
    case kKindInt: TransferInt32(stream, m_scalar.integer); break;
    case kKindColor: stream.TransferBytes(&m_scalar.color, 4); break;
    case kKindFloat:
    case kKindPercent: stream.TransferBytes(&m_scalar.real, 8); break;
    case kKindString: stream.TransferString(m_text); break;
    case kKindNone: break;
    // Reached by the kinds that own an object; SerializeHere has already turned away void and
    // unknown kinds.
    default: stream.TransferObject(*m_object); break;
  }
}

namespace {

// The setter is a template argument, so its name must stand for a single function. SetCommand and
// SetVector are overloaded and could not be passed this way by name alone.
template <auto Setter, typename T>
CVariant MakeWith(const T& value) {
  CVariant made;
  (made.*Setter)(value);
  return made;
}

}  // namespace

CVariant MakeBoolVariant(bool value) { return MakeWith<&CVariant::SetBool>(value); }
CVariant MakeIntVariant(int32_t value) { return MakeWith<&CVariant::SetInt>(value); }
CVariant MakeFloatVariant(double value) { return MakeWith<&CVariant::SetFloat>(value); }
CVariant MakePercentVariant(double percent) { return MakeWith<&CVariant::SetPercent>(percent); }
CVariant MakeColorVariant(uint32_t argb) { return MakeWith<&CVariant::SetColor>(argb); }
CVariant MakeStringVariant(const std::string& text) { return MakeWith<&CVariant::SetString>(text); }
// Built from the type, as there is no setter for void. The result can be moved or
// copy-constructed, but copy assignment from it is an internal error.
CVariant MakeVoidVariant() { return CVariant(CScriptType(kKindVoid)); }

bool VariantsEqual(const CVariant& a, const CVariant& b) { return a.Equals(b); }
bool VariantsDiffer(const CVariant& a, const CVariant& b) { return !a.Equals(b); }
bool VariantOrderLess(const CVariant& a, const CVariant& b) { return VariantOrderCompare(a, b) < 0; }
bool VariantOrderLessOrEqual(const CVariant& a, const CVariant& b) { return VariantOrderCompare(a, b) <= 0; }
// Being the exact opposite of less-or-equal is sound because the order is total, NaN included.
bool VariantOrderGreater(const CVariant& a, const CVariant& b) { return !VariantOrderLessOrEqual(a, b); }

}  // namespace kvq
