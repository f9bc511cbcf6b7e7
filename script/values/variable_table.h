#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/serial_stream.h"
#include "script/values/script_type.h"
#include "script/values/variable_slot.h"
#include "script/values/variant.h"

namespace kvq {

// A script variable: a declared type and the current value.
class CVariable : public CSerializable {
 public:
  CVariable() = default;
  // The declared type's default value; a variant variable starts as the int 0, a void one empty.
  explicit CVariable(const CScriptType& type);
  CVariable(const CScriptType& type, const CVariant& value);
  CVariable(const CVariable&) = default;
  CVariable(CVariable&&) noexcept = default;
  CVariable& operator=(const CVariable&) = delete;  // use Assign: it is the script's assignment
  CVariable& operator=(CVariable&&) noexcept = default;
  ~CVariable() override = default;

  void Assign(const CVariable& other) { Set(other.m_type, other.m_value); }
  void Set(const CScriptType& type, const CVariant& value);
  // Stores a copy when the declared type is exactly variant or equals the value's type.
  bool SetValue(const CVariant& value);

  const CScriptType& GetType() const { return m_type; }
  const CVariant& GetValue() const { return m_value; }
  CVariant& GetValue() { return m_value; }

  bool HasSameType(const CVariable& other) const { return m_type.Equals(other.m_type); }
  bool operator==(const CVariable& other) const;

  // Only the declared kind is stored: afterwards the declared type is that bare kind.
  void Serialize(CSerialStream& stream) override;
  // Writes the same record and leaves the variable as it is.
  void Write(CSerialStream& stream) const;

 private:
  CScriptType m_type;
  CVariant m_value;
};

// Named variables in ascending byte order of the names: an object's members, a struct value's
// members, a class's member declarations, the system-wide and the shared variables.
class CVariableTable : public CSerializable {
 public:
  using Map = std::map<std::string, CVariable>;

  CVariableTable() = default;
  CVariableTable(const CVariableTable& other) : m_variables(other.m_variables) {}
  CVariableTable(CVariableTable&& other) noexcept : m_variables(std::move(other.m_variables)) { other.m_byPosition.clear(); }
  CVariableTable& operator=(const CVariableTable& other);
  CVariableTable& operator=(CVariableTable&& other) noexcept;
  ~CVariableTable() override = default;

  bool HasVariable(const std::string& name) const { return m_variables.count(name) != 0; }
  // The variable of that name, or null.
  CVariable* Find(const std::string& name);
  const CVariable* Find(const std::string& name) const;
  // The variable at a position in name order, or null past the end; what compiled code reaches
  // members by (every table of one declaration holds the same names).
  CVariable* At(int32_t position);
  // The member a settled slot names, or null when the table's size differs from the slot's.
  CVariable* At(const CVariableSlot& slot) { return slot.count == GetCount() ? At(slot.index) : nullptr; }
  // The position of a name in name order, or -1.
  int32_t PositionOf(const std::string& name) const;
  // Inserts an empty variable (kind 0) when the name is new.
  CVariable& FindOrInsert(const std::string& name);
  void SetVariable(const std::string& name, const CVariable& variable) { FindOrInsert(name).Assign(variable); }
  void Clear() {
    m_variables.clear();
    m_byPosition.clear();
  }
  int GetCount() const { return static_cast<int>(m_variables.size()); }
  const Map& GetVariables() const { return m_variables; }

  // Same names, declared types and values.
  bool operator==(const CVariableTable& other) const;
  bool operator!=(const CVariableTable& other) const { return !(*this == other); }
  // Same names and declared types; the values are not looked at.
  bool MatchesDeclarations(const CVariableTable& other) const;
  // -1, 0 or 1, lexicographic over the variables in name order: the name, then the value.
  int Compare(const CVariableTable& other) const;

  void Serialize(CSerialStream& stream) override;

 private:
  Map m_variables;
  // The variables in name order, built on the first positional reach after the names changed.
  std::vector<CVariable*> m_byPosition;
};

}  // namespace kvq
