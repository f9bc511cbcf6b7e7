#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/serial_stream.h"

namespace kvq {

// Kind codes of script types. They are stored in saved data, so the numbers never change.
constexpr int32_t kKindNone = 0;
constexpr int32_t kKindBool = 1;
constexpr int32_t kKindInt = 2;
constexpr int32_t kKindFloat = 3;
constexpr int32_t kKindPercent = 4;
constexpr int32_t kKindColor = 5;
constexpr int32_t kKindString = 6;
constexpr int32_t kKindCommand = 100;
constexpr int32_t kKindVector = 101;
constexpr int32_t kKindList = 102;
constexpr int32_t kKindSet = 103;
constexpr int32_t kKindMap = 104;
constexpr int32_t kKindVariant = 200;  // "any value" as a declared or expected type, never a value's kind
constexpr int32_t kKindVoid = 300;
constexpr int32_t kKindStruct = 400;

// True for vector, list, set and map.
bool IsContainerKind(int32_t kind);
// The kind in the words of a report: "an int", "a string", ...
std::string KindWord(int32_t kind);

// The static type of a script value: a kind, the element types of containers (map: key, then value)
// and the class name of a struct. The element types belong to the type, not to the container.
class CScriptType : public CSerializable {
 public:
  CScriptType() = default;
  explicit CScriptType(int32_t kind) : m_kind(kind) {}
  CScriptType(const CScriptType&) = default;
  CScriptType(CScriptType&&) noexcept = default;
  // The replaced element types go as the destructor lets them go.
  CScriptType& operator=(const CScriptType& other);
  CScriptType& operator=(CScriptType&& other) noexcept;
  ~CScriptType() override;

  void Assign(const CScriptType& other) { *this = other; }
  // Makes this the bare kind, without the mark; cheaper than assigning a new type.
  void Reset(int32_t kind = kKindNone) {
    m_lvalue = false;
    m_kind = kind;
    if (m_elements) Release(m_elements);
    m_className.clear();
  }

  int32_t GetKind() const { return m_kind; }
  int GetElementCount() const { return m_elements ? static_cast<int>(m_elements->size()) : 0; }
  const CScriptType& GetElement(int index) const { return (*m_elements)[static_cast<size_t>(index)]; }
  void AddElementType(const CScriptType& type);
  std::string GetClassName() const { return m_className; }
  void SetClassName(const std::string& name) { m_className = name; }

  // The assignable mark: set on the type of an expression that names a variable.
  void SetLValue(bool lvalue) { m_lvalue = lvalue; }
  bool IsLValue() const { return m_lvalue; }

  // Exactly the bare kind: the kind matches and there are no element types.
  bool Is(int32_t kind) const { return m_kind == kind && !m_elements; }
  bool IsNot(int32_t kind) const { return !Is(kind); }
  // What Reset(kind) makes: the kind alone, without element types, class name or mark.
  bool IsReset(int32_t kind) const { return Is(kind) && !m_lvalue && m_className.empty(); }

  // Kind and element types, recursively; the class name and the mark take no part.
  bool Equals(const CScriptType& other) const;
  bool operator!=(const CScriptType& other) const { return !Equals(other); }

  void Serialize(CSerialStream& stream) override;

 private:
  using Elements = std::vector<CScriptType>;

  static void Release(std::shared_ptr<const Elements>& elements) noexcept;
  bool EqualsHere(const CScriptType& other) const;
  void SerializeHere(CSerialStream& stream);

  bool m_lvalue = false;
  int32_t m_kind = kKindNone;
  // Never changed once made, so copies of a type share them: the type of a value nested n deep
  // is as deep, and each value inside it has its own, so without sharing a value would hold
  // n * n / 2 types. Null when there are none.
  std::shared_ptr<const Elements> m_elements;
  std::string m_className;
};

// Whether a value of valueType may be stored where declared is declared (initialisers, arguments).
bool IsAssignableType(const CScriptType& declared, const CScriptType& valueType);

// Whether a source container type fits a declared container type: the same container kind, and
// the element type (a map: the key type, then the value type) of each side passing the rule.
bool ContainerElementsFit(const CScriptType& declared, const CScriptType& source,
                          bool (*rule)(const CScriptType& declared, const CScriptType& source));

}  // namespace kvq
