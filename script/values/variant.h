#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/serial_stream.h"
#include "script/values/script_type.h"

namespace kvq {

class CCommandValue;
class CScriptVector;
class CScriptList;
class CScriptSet;
class CScriptMap;
class CVariableTable;
class CScriptMethodTarget;

// One script value: its own type and the value. A command, container or struct member table is
// owned exclusively and copied deeply, so changing one value never changes another.
class CVariant : public CSerializable {
 public:
  CVariant();
  // The default value of the type; the whole type is taken over.
  explicit CVariant(const CScriptType& type);
  CVariant(const CVariant& other);
  // Moving hands the value over whatever its kind; it is not the script's assignment.
  CVariant(CVariant&& other) noexcept;
  CVariant& operator=(CVariant&& other) noexcept;
  // The script's assignment: a source without a value (kinds 0, 200, 300, unknown) is an internal error.
  CVariant& operator=(const CVariant& other);
  ~CVariant() override;

  // Each setter releases what the value owned and gives it the bare kind.
  void SetBool(bool value);
  // A value that is a bare int already only takes the number: nothing to release.
  void SetInt(int32_t value) {
    if (m_type.IsReset(kKindInt) && !m_object && m_text.empty()) {
      m_scalar.integer = value;
    } else {
      SetScalar(kKindInt, &Scalar::integer, value);
    }
  }
  void SetFloat(double value);
  void SetPercent(double percent);
  void SetColor(uint32_t argb);
  void SetString(const std::string& text);
  void SetCommand(const CCommandValue& command);
  void SetCommand(CCommandValue&& command);
  // Typed as a vector of the elements' common type.
  void SetVector(const CScriptVector& vector);
  void SetVector(CScriptVector&& vector);
  void SetStruct(const std::string& className, const CVariableTable& members);
  void Clear() {
    if (m_object) ReleaseObject();
    m_text.clear();
    m_type.Reset();
    m_scalar.real = 0.0;
  }

  const CScriptType& GetType() const { return m_type; }
  int32_t GetKind() const { return m_type.GetKind(); }

  // Readers of the value; asking for a kind the value does not hold is an internal error.
  bool GetBool() const;
  int32_t GetInt() const {
    if (GetKind() != kKindInt) RefuseWrongKind();
    return m_scalar.integer;
  }
  double GetDouble() const;  // float, or the number of percent
  uint32_t GetColor() const;
  const std::string& GetString() const;
  const CCommandValue& GetCommand() const;
  CCommandValue& GetCommand();
  const CScriptVector& GetVector() const;
  CScriptVector& GetVector();
  const CScriptList& GetList() const;
  CScriptList& GetList();
  const CScriptSet& GetSet() const;
  CScriptSet& GetSet();
  const CScriptMap& GetMap() const;
  CScriptMap& GetMap();
  const CVariableTable& GetMembers() const;
  CVariableTable& GetMembers();

  // The owned object through which script methods are called; null for kinds without methods.
  CScriptMethodTarget* GetMethodTarget();

  // Conversions; a kind without one throws CException_Variant.
  CVariant ToBool() const;
  CVariant ToInt() const;
  CVariant ToFloat() const;
  CVariant ToPercent() const;
  CVariant ToString() const;
  CVariant ToColor() const;
  CVariant ToCommand() const;

  bool Equals(const CVariant& other) const;
  std::string ToText() const;
  // Appends the text form: a value nested deep is written in one pass, not copied at each level.
  void AppendText(std::string& text) const;

  void Serialize(CSerialStream& stream) override;

 private:
  union Scalar {
    bool boolean;
    int32_t integer;
    double real;
    uint32_t color;
  };

  [[noreturn]] static void RefuseWrongKind();
  void ReleaseObject() noexcept;
  bool EqualsHere(const CVariant& other) const;
  void AppendTextHere(std::string& text) const;
  void SerializeHere(CSerialStream& stream);
  void Reset(int32_t kind);
  template <typename T>
  void SetScalar(int32_t kind, T Scalar::*member, T value) {
    Reset(kind);
    m_scalar.*member = value;
  }
  void SetObject(CScriptType type, std::unique_ptr<CSerializable> object);
  void CopyValueFrom(const CVariant& other);
  void CreateDefaultValue();
  void TransferValue(CSerialStream& stream);
  template <typename T>
  T& Object(int32_t kind) const;

  CScriptType m_type;
  Scalar m_scalar{};
  std::unique_ptr<CSerializable> m_object;  // command, container or member table
  std::string m_text;
};

CVariant MakeBoolVariant(bool value);
CVariant MakeIntVariant(int32_t value);
CVariant MakeFloatVariant(double value);
CVariant MakePercentVariant(double percent);
CVariant MakeColorVariant(uint32_t argb);
CVariant MakeStringVariant(const std::string& text);
CVariant MakeVoidVariant();

bool VariantsEqual(const CVariant& a, const CVariant& b);
bool VariantsDiffer(const CVariant& a, const CVariant& b);

// The total order of values: the kind code first, then the value. The three-way form (-1, 0 or
// 1) looks at each element of two containers once, however deep they nest.
int VariantOrderCompare(const CVariant& a, const CVariant& b);
bool VariantOrderLess(const CVariant& a, const CVariant& b);
// Two sequences three ways with a three-way order of their items: at the first pair that
// differs, or the shorter one first.
template <typename Items, typename CompareItem>
int CompareInOrder(const Items& a, const Items& b, CompareItem compareItem) {
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j) {
    if (const int order = compareItem(*i, *j); order != 0) return order;
  }
  if (i != a.end()) return 1;
  return j != b.end() ? -1 : 0;
}
bool VariantOrderLessOrEqual(const CVariant& a, const CVariant& b);
bool VariantOrderGreater(const CVariant& a, const CVariant& b);

// A double truncated toward zero to 32 bits; NaN and values out of range give the smallest int,
// as the processor's own conversion does.
int32_t TruncateToInt32(double value);

}  // namespace kvq
