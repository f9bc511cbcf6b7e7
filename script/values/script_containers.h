#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/serial_stream.h"
#include "script/values/function_call.h"
#include "script/values/script_method_target.h"
#include "script/values/script_type.h"
#include "script/values/variant.h"

namespace kvq {

// The variant order as a comparator, for the ordered containers.
struct CVariantOrder {
  bool operator()(const CVariant& a, const CVariant& b) const { return VariantOrderLess(a, b); }
};

using CVariantEntries = std::map<CVariant, CVariant, CVariantOrder>;

inline constexpr char kVectorOpening[] = "vector{";
inline constexpr char kListOpening[] = "list{";
inline constexpr char kSetOpening[] = "set{";
inline constexpr char kMapOpening[] = "map{";

// What the four container values share. A container owns its elements: adding stores a deep
// copy, and copying a container copies every element. The element types are not kept here but
// in the CScriptType beside the value.
//
// Equality and order walk the elements in the container's order (index order, or ascending for
// sets and maps): equal when all elements are equal; less at the first element that differs,
// or when this side runs out first.
template <typename Items, const char* Opening>
class CScriptContainer : public CSerializable {
 public:
  CScriptContainer() = default;
  CScriptContainer(const CScriptContainer&) = default;
  CScriptContainer(CScriptContainer&&) noexcept = default;
  // Copies first, then swaps: elements are never assigned, since a copy of any value succeeds.
  CScriptContainer& operator=(const CScriptContainer& other);
  CScriptContainer& operator=(CScriptContainer&&) noexcept = default;
  ~CScriptContainer() override = default;

  int GetCount() const { return static_cast<int>(m_items.size()); }
  const Items& GetItems() const { return m_items; }
  // The item at a position in the container's order, or null when the position is below 0 or
  // not below the count.
  const typename Items::value_type* ItemAt(int index) const;
  // Deletes the item at a position; nothing when there is none.
  void EraseAt(int index);
  void Clear() { m_items.clear(); }

  bool operator==(const CScriptContainer& other) const;
  // -1, 0 or 1.
  int Compare(const CScriptContainer& other) const;
  // The opening word, the elements' text forms separated by ", " (a map entry as key=value), "}".
  std::string ToText() const;
  void AppendText(std::string& text) const;
  // The count, then each element's value record (a map entry: key record, then value record).
  void Serialize(CSerialStream& stream) override;

 protected:
  Items m_items;
};

extern template class CScriptContainer<std::vector<CVariant>, kVectorOpening>;
extern template class CScriptContainer<std::list<CVariant>, kListOpening>;
extern template class CScriptContainer<std::set<CVariant, CVariantOrder>, kSetOpening>;
extern template class CScriptContainer<CVariantEntries, kMapOpening>;

// The script methods of a container kind: the result type of a call (the empty type for a name
// the kind does not have; wrong arguments throw CException_Operate) and the call itself (a name
// the kind does not have leaves the result empty). The element types come from the container
// type, since the container does not keep them.
template <typename Container>
CScriptType GetContainerMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                        const CScriptType& containerType);
template <typename Container>
void CallContainerMethod(Container& container, CVariant& result, const CFunctionCall& call);

// Elements in index order.
class CScriptVector : public CScriptMethodTarget,
                      public CScriptContainer<std::vector<CVariant>, kVectorOpening> {
 public:
  // Null when the index is below 0 or not below the count.
  const CVariant* GetItem(int index) const;
  CVariant* GetItem(int index);
  void Append(const CVariant& value) { m_items.push_back(value); }
  void Append(CVariant&& value) { m_items.push_back(std::move(value)); }
  // Keeps the first elements up to count (not below 0) and adds ints 0 after them; false, with
  // the vector unchanged, when the machine's memory could not hold count elements.
  bool Resize(int count);
  // The type every element shares, or any (200) when the vector is empty or mixed.
  CScriptType GetCommonElementType() const;

  void CallMethod(CVariant& result, const CFunctionCall& call) override { CallContainerMethod(*this, result, call); }
  static CScriptType GetMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& containerType) {
    return GetContainerMethodSignature<CScriptVector>(method, argumentTypes, containerType);
  }
};

// A sequence with cheap insertion at both ends.
class CScriptList : public CScriptMethodTarget, public CScriptContainer<std::list<CVariant>, kListOpening> {
 public:
  void Append(const CVariant& value) { m_items.push_back(value); }
  void Prepend(const CVariant& value) { m_items.push_front(value); }
  // Nothing happens on an empty list.
  void RemoveFirst();
  void RemoveLast();

  void CallMethod(CVariant& result, const CFunctionCall& call) override { CallContainerMethod(*this, result, call); }
  static CScriptType GetMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& containerType) {
    return GetContainerMethodSignature<CScriptList>(method, argumentTypes, containerType);
  }
};

// Distinct elements in ascending variant order.
class CScriptSet : public CScriptMethodTarget,
                   public CScriptContainer<std::set<CVariant, CVariantOrder>, kSetOpening> {
 public:
  // Nothing happens when an equal element (neither less than the other) is present.
  void Insert(const CVariant& value) { m_items.insert(value); }
  bool Contains(const CVariant& value) const { return m_items.count(value) != 0; }

  void CallMethod(CVariant& result, const CFunctionCall& call) override { CallContainerMethod(*this, result, call); }
  static CScriptType GetMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& containerType) {
    return GetContainerMethodSignature<CScriptSet>(method, argumentTypes, containerType);
  }
};

// Entries with distinct keys in ascending variant order of the keys.
class CScriptMap : public CScriptMethodTarget, public CScriptContainer<CVariantEntries, kMapOpening> {
 public:
  // A new entry for an absent key; otherwise the value is replaced.
  void Insert(const CVariant& key, const CVariant& value);
  // The value stored under the key, or null.
  const CVariant* Find(const CVariant& key) const;
  // Nothing happens when the key is absent.
  void Erase(const CVariant& key) { m_items.erase(key); }

  void CallMethod(CVariant& result, const CFunctionCall& call) override { CallContainerMethod(*this, result, call); }
  static CScriptType GetMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& containerType) {
    return GetContainerMethodSignature<CScriptMap>(method, argumentTypes, containerType);
  }
};

}  // namespace kvq
