/*
 * Keeps script variables, each a declared type beside its current value, in a map by name, with a
 * vector of pointers for access by position. The vector is only a cache, cleared when entries are
 * inserted or replaced and rebuilt by At. Positions, comparisons and saved records follow the
 * map's iteration order.
 */
#include "script/values/variable_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "script/values/value_record.h"

namespace kvq {

CVariable::CVariable(const CScriptType& type) : m_type(type) {
  // A variant starts as the integer 0, while a void variable is given no value at all.
  if (type.Is(kKindVariant)) {
    m_value.SetInt(0);
  } else if (type.GetKind() != kKindVoid) {
    const CVariant defaultValue(type);
    m_value = defaultValue;  // the script's assignment, which refuses a type without a value
  }
}

CVariable::CVariable(const CScriptType& type, const CVariant& value) : m_type(type) { m_value = value; }

void CVariable::Set(const CScriptType& type, const CVariant& value) {
  CScriptType typeCopy = type;  // the type and the value may be this variable's own
  m_value = value;
  m_type = std::move(typeCopy);
}

bool CVariable::SetValue(const CVariant& value) {
  // There is no conversion: unless the variable is a variant, the types must be equal, or it stays
  // unchanged.
  if (!m_type.Is(kKindVariant) && !m_type.Equals(value.GetType())) return false;
  m_value = value;
  return true;
}

bool CVariable::operator==(const CVariable& other) const {
  return m_type.Equals(other.m_type) && VariantsEqual(m_value, other.m_value);
}

void CVariable::Serialize(CSerialStream& stream) {
  if (stream.IsWriting()) {
    Write(stream);
    // Writing alters the variable too: its type shrinks to the bare kind, which is all the record
    // holds and reading restores. Write alone leaves the type whole, and the table uses that.
    m_type = CScriptType(m_type.GetKind());
    return;
  }
  int32_t kind = 0;
  TransferInt32(stream, kind);
  if (!IsKnownKind(kind)) ThrowDamagedRecord(stream);
  m_type = CScriptType(kind);
  stream.TransferObject(m_value);
}

void CVariable::Write(CSerialStream& stream) const {
  int32_t kind = m_type.GetKind();
  TransferInt32(stream, kind);
  // Writing a value record leaves the value as it is.
  stream.TransferObject(const_cast<CVariant&>(m_value));
}

CVariable* CVariableTable::Find(const std::string& name) {
  const auto it = m_variables.find(name);
  return it == m_variables.end() ? nullptr : &it->second;
}

const CVariable* CVariableTable::Find(const std::string& name) const {
  return const_cast<CVariableTable*>(this)->Find(name);
}

CVariableTable& CVariableTable::operator=(const CVariableTable& other) {
  if (this != &other) {
    // Copying before the swap keeps this table intact if the copy throws.
    CVariableTable copy(other);
    m_variables.swap(copy.m_variables);
    // The cached pointers lead into the old entries, which die with copy. At could not notice by
    // itself if both tables had the same size.
    m_byPosition.clear();
  }
  return *this;
}

CVariableTable& CVariableTable::operator=(CVariableTable&& other) noexcept {
  m_variables = std::move(other.m_variables);
  m_byPosition.clear();
  // The other table's cached pointers now lead to entries that belong to this one.
  other.m_byPosition.clear();
  return *this;
}

CVariable& CVariableTable::FindOrInsert(const std::string& name) {
  const auto [it, inserted] = m_variables.try_emplace(name);
  // A new entry can shift the positions of those behind it.
  if (inserted) m_byPosition.clear();
  return it->second;
}

CVariable* CVariableTable::At(int32_t position) {
  // Size is the only sign of a stale cache, so code that replaces entries without changing their
  // number must clear it.
  if (m_byPosition.size() != m_variables.size()) {
    m_byPosition.clear();
    m_byPosition.reserve(m_variables.size());
    for (auto& entry : m_variables) m_byPosition.push_back(&entry.second);
  }
  if (position < 0 || static_cast<size_t>(position) >= m_byPosition.size()) return nullptr;
  return m_byPosition[static_cast<size_t>(position)];
}

// Counts from the start of the map, so the cost grows with the table. An absent name gives -1,
// which At answers with null.
int32_t CVariableTable::PositionOf(const std::string& name) const {
  const auto it = m_variables.find(name);
  return it == m_variables.end() ? -1 : static_cast<int32_t>(std::distance(m_variables.begin(), it));
}

bool CVariableTable::operator==(const CVariableTable& other) const {
  if (this == &other) return true;
  return std::equal(m_variables.begin(), m_variables.end(), other.m_variables.begin(), other.m_variables.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

bool CVariableTable::MatchesDeclarations(const CVariableTable& other) const {
  return std::equal(m_variables.begin(), m_variables.end(), other.m_variables.begin(), other.m_variables.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first && a.second.HasSameType(b.second); });
}

int CVariableTable::Compare(const CVariableTable& other) const {
  return CompareInOrder(m_variables, other.m_variables, [](const auto& a, const auto& b) {
    // Names decide before values: {a=9} sorts before {b=1}. Declared types are not compared.
    if (a.first != b.first) return a.first < b.first ? -1 : 1;
    return VariantOrderCompare(a.second.GetValue(), b.second.GetValue());
  });
}

void CVariableTable::Serialize(CSerialStream& stream) {
  TransferItems(
      stream, m_variables,
      [&stream](const Map::value_type& entry) {
        // Written as it is, not through a copy: a copy would copy the whole value, at every level
        // of a struct nested in a struct.
        std::string name = entry.first;
        stream.TransferString(name);
        entry.second.Write(stream);
      },
      [this, &stream] {
        std::string name;
        CVariable variable;
        stream.TransferString(name);
        stream.TransferObject(variable);
        // Moved in rather than assigned: a record may carry a variable without a value, which
        // the script's assignment would refuse with an internal error.
        FindOrInsert(name) = std::move(variable);
      });
}

}  // namespace kvq
