#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/serial_stream.h"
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

  bool operator==(const CScriptContainer& other) const;
  bool operator<(const CScriptContainer& other) const;
  bool operator<=(const CScriptContainer& other) const { return !(other < *this); }
  // The opening word, the elements' text forms separated by ", " (a map entry as key=value), "}".
  std::string ToText() const;
  // The count, then each element's value record (a map entry: key record, then value record).
  void Serialize(CSerialStream& stream) override;

 protected:
  Items m_items;
};

extern template class CScriptContainer<std::vector<CVariant>, kVectorOpening>;
extern template class CScriptContainer<std::list<CVariant>, kListOpening>;
extern template class CScriptContainer<std::set<CVariant, CVariantOrder>, kSetOpening>;
extern template class CScriptContainer<CVariantEntries, kMapOpening>;

// Elements in index order.
class CScriptVector : public CScriptContainer<std::vector<CVariant>, kVectorOpening> {
 public:
  // Null when the index is below 0 or not below the count.
  const CVariant* GetItem(int index) const;
  CVariant* GetItem(int index);
  void Append(const CVariant& value) { m_items.push_back(value); }
  // The type every element shares, or any (200) when the vector is empty or mixed.
  CScriptType GetCommonElementType() const;
};

// A sequence with cheap insertion at both ends.
class CScriptList : public CScriptContainer<std::list<CVariant>, kListOpening> {
 public:
  void Append(const CVariant& value) { m_items.push_back(value); }
};

// Distinct elements in ascending variant order.
class CScriptSet : public CScriptContainer<std::set<CVariant, CVariantOrder>, kSetOpening> {
 public:
  // Nothing happens when an equal element (neither less than the other) is present.
  void Insert(const CVariant& value) { m_items.insert(value); }
};

// Entries with distinct keys in ascending variant order of the keys.
class CScriptMap : public CScriptContainer<CVariantEntries, kMapOpening> {
 public:
  // A new entry for an absent key; otherwise the value is replaced.
  void Insert(const CVariant& key, const CVariant& value);
};

}  // namespace kvq
