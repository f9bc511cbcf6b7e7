/*
 * Builds, compares, releases and serializes script types, which are trees: a kind with an optional
 * list of element types below it. Copies share such a list, so a change puts a new list in place
 * of the old one. Comparison and fitting recurse level by level, and each level asks HasValueRoom
 * before going on.
 */
#include "script/values/script_type.h"

#include <utility>

#include "script/values/flat_release.h"
#include "script/values/value_record.h"
#include "script/values/value_stack_room.h"

namespace kvq {

std::string KindWord(int32_t kind) {
  switch (kind) {
    case kKindBool: return "a bool";
    case kKindInt: return "an int";
    case kKindFloat: return "a float";
    case kKindPercent: return "a percent";
    case kKindColor: return "a color";
    case kKindString: return "a string";
    case kKindCommand: return "a command";
    case kKindNone: return "no value";
    default: return "a container or struct";
  }
}

// Relies on the four container codes being contiguous, 101 to 104; a command, 100, falls just
// outside.
bool IsContainerKind(int32_t kind) { return kind >= kKindVector && kind <= kKindMap; }

namespace {

// Containers and structs carry element types in their records (a struct normally none).
bool HasElementRecord(int32_t kind) { return IsContainerKind(kind) || kind == kKindStruct; }

}  // namespace

// The copy is made before anything is released, because other may be an element of this very type
// and would go with the old list.
CScriptType& CScriptType::operator=(const CScriptType& other) {
  if (this != &other) *this = CScriptType(other);
  return *this;
}

CScriptType& CScriptType::operator=(CScriptType&& other) noexcept {
  if (this != &other) {
    m_lvalue = other.m_lvalue;
    m_kind = other.m_kind;
    m_className = std::move(other.m_className);
    std::shared_ptr<const Elements> replaced = std::exchange(m_elements, std::move(other.m_elements));
    Release(replaced);
  }
  return *this;
}

CScriptType::~CScriptType() { Release(m_elements); }

void CScriptType::Release(std::shared_ptr<const Elements>& elements) noexcept {
  // Only the last type that holds them takes the nested types down with it.
  if (elements.use_count() == 1) {
    ReleaseFlat(elements);
  } else {
    elements.reset();
  }
}

void CScriptType::AddElementType(const CScriptType& type) {
  // Copies of this type made earlier keep the old list. A map needs two calls, key first, then
  // value.
  auto elements = m_elements ? std::make_shared<Elements>(*m_elements) : std::make_shared<Elements>();
  elements->push_back(type);
  m_elements = std::move(elements);
}

bool CScriptType::Equals(const CScriptType& other) const {
  if (!HasValueRoom()) return WithValueRoom([&] { return EqualsHere(other); });
  return EqualsHere(other);
}

bool CScriptType::EqualsHere(const CScriptType& other) const {
  if (m_kind != other.m_kind || GetElementCount() != other.GetElementCount()) return false;
  // A shared list needs no walk, and two null lists also end here.
  if (m_elements == other.m_elements) return true;
  for (int i = 0; i < GetElementCount(); ++i) {
    if (!GetElement(i).Equals(other.GetElement(i))) return false;
  }
  return true;
}

bool ContainerElementsFit(const CScriptType& declared, const CScriptType& source,
                          bool (*rule)(const CScriptType&, const CScriptType&)) {
  if (!HasValueRoom()) return WithValueRoom([&] { return ContainerElementsFit(declared, source, rule); });
  const int count = declared.GetKind() == kKindMap ? 2 : 1;
  // A container without its element types has count 0 and fits nothing, not even another like it.
  if (source.GetKind() != declared.GetKind() || declared.GetElementCount() != count ||
      source.GetElementCount() != count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!rule(declared.GetElement(i), source.GetElement(i))) return false;
  }
  return true;
}

bool IsAssignableType(const CScriptType& declared, const CScriptType& valueType) {
  switch (declared.GetKind()) {
    case kKindVector:
    case kKindList:
    case kKindSet:
    case kKindMap: return ContainerElementsFit(declared, valueType, IsAssignableType);
    case kKindVariant:
      return valueType.GetKind() != kKindVoid;
    case kKindStruct:
      // Equals ignores class names, so they are compared here.
      return valueType.GetKind() == kKindStruct && declared.GetClassName() == valueType.GetClassName();
    default:
      return declared.Equals(valueType);
  }
}

void CScriptType::Serialize(CSerialStream& stream) {
  TransferNested(stream, [&] { SerializeHere(stream); });
}

void CScriptType::SerializeHere(CSerialStream& stream) {
  const bool reading = !stream.IsWriting();
  if (reading) {
    // The mark is not stored and the other fields depend on the kind, so old contents are cleared
    // before reading.
    m_lvalue = false;
    m_className.clear();
    Release(m_elements);
  }
  TransferInt32(stream, m_kind);
  if (reading && !IsKnownKind(m_kind)) ThrowDamagedRecord(stream);
  // The kind decides what follows in the record: simple kinds end here, others go on with
  // elements, and a struct adds its class name.
  if (!HasElementRecord(m_kind)) return;

  // Shared element types are never changed: they are written from a copy and read aside.
  Elements elements = m_elements && !reading ? *m_elements : Elements();
  TransferItems(stream, elements);
  // An empty list stays null because Is tests the pointer, not the count.
  if (reading && !elements.empty()) m_elements = std::make_shared<const Elements>(std::move(elements));
  if (m_kind == kKindStruct) stream.TransferString(m_className);
}

}  // namespace kvq
