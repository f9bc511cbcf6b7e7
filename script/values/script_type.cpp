#include "script/values/script_type.h"

#include "script/values/value_record.h"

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

bool IsContainerKind(int32_t kind) { return kind >= kKindVector && kind <= kKindMap; }

namespace {

// Containers and structs carry element types in their records (a struct normally none).
bool HasElementRecord(int32_t kind) { return IsContainerKind(kind) || kind == kKindStruct; }

}  // namespace

bool CScriptType::Equals(const CScriptType& other) const {
  if (m_kind != other.m_kind || m_elements.size() != other.m_elements.size()) return false;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    if (!m_elements[i].Equals(other.m_elements[i])) return false;
  }
  return true;
}

bool ContainerElementsFit(const CScriptType& declared, const CScriptType& source,
                          bool (*rule)(const CScriptType&, const CScriptType&)) {
  const int count = declared.GetKind() == kKindMap ? 2 : 1;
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
      return valueType.GetKind() == kKindStruct && declared.GetClassName() == valueType.GetClassName();
    default:
      return declared.Equals(valueType);
  }
}

void CScriptType::Serialize(CSerialStream& stream) {
  const bool reading = !stream.IsWriting();
  CRecordNesting nesting(stream);
  if (reading) {
    m_lvalue = false;
    m_className.clear();
    m_elements.clear();
  }
  TransferInt32(stream, m_kind);
  if (reading && !IsKnownKind(m_kind)) ThrowDamagedRecord(stream);
  if (!HasElementRecord(m_kind)) return;

  TransferItems(stream, m_elements);
  if (m_kind == kKindStruct) stream.TransferString(m_className);
}

}  // namespace kvq
