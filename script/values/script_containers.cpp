/*
 * Does the copying, comparing, text and record work that the vector, list, set and map values
 * share, then the few operations special to one kind. The container template walks its items and
 * hands each one to an overload of a small helper, chosen by whether the item is a single value or
 * a key and value pair, so one body serves all four kinds. Reading a record depends on the
 * container as well: sequences take values as they come, while sets and maps first check that what
 * they sort by has an order.
 */
#include "script/values/script_containers.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <utility>

#include "platform/physical_memory.h"
#include "script/values/command_value.h"
#include "script/values/value_record.h"
#include "script/values/variable_table.h"

namespace kvq {

namespace {

using Entry = CVariantEntries::value_type;

bool ItemsEqual(const CVariant& a, const CVariant& b) { return a.Equals(b); }
bool ItemsEqual(const Entry& a, const Entry& b) { return a.first.Equals(b.first) && a.second.Equals(b.second); }

// Entries compare as pairs: by key, then by value.
int CompareItems(const CVariant& a, const CVariant& b) { return VariantOrderCompare(a, b); }
int CompareItems(const Entry& a, const Entry& b) {
  const int order = VariantOrderCompare(a.first, b.first);
  return order != 0 ? order : VariantOrderCompare(a.second, b.second);
}

void AppendItemText(const CVariant& value, std::string& text) { value.AppendText(text); }
void AppendItemText(const Entry& entry, std::string& text) {
  entry.first.AppendText(text);
  text += "=";
  entry.second.AppendText(text);
}

// Writing a value record does not change the value, so the const elements of sets and maps can
// go through the one Serialize that both reads and writes.
void WriteItem(CSerialStream& stream, const CVariant& value) { stream.TransferObject(const_cast<CVariant&>(value)); }
void WriteItem(CSerialStream& stream, const Entry& entry) {
  WriteItem(stream, entry.first);
  WriteItem(stream, entry.second);
}

CVariant ReadValue(CSerialStream& stream) {
  CVariant value;
  stream.TransferObject(value);
  return value;
}

// A value without a value, even deep inside, has no order: a set item or map key with one is damage.
CVariant ReadOrderedValue(CSerialStream& stream) {
  // Comparing the counter before and after also catches a valueless element nested inside a
  // container. The test has to come before insertion, where the comparator would have to order the
  // value.
  const uint64_t valuelessBefore = GetValuelessReads();
  CVariant value = ReadValue(stream);
  if (GetValuelessReads() != valuelessBefore) ThrowDamagedRecord(stream);
  return value;
}

template <typename Sequence>
void ReadItem(CSerialStream& stream, Sequence& items) {
  // The element is added empty and filled where it stands, which spares a copy.
  items.emplace_back();
  stream.TransferObject(items.back());
}
void ReadItem(CSerialStream& stream, std::set<CVariant, CVariantOrder>& items) {
  // A repeated element is dropped, so the set can end up with fewer items than were read.
  items.insert(ReadOrderedValue(stream));
}
void ReadItem(CSerialStream& stream, CVariantEntries& items) {
  // The key is read in a statement of its own because it comes first in the stream. For a repeated
  // key the later value wins.
  CVariant key = ReadOrderedValue(stream);
  items.insert_or_assign(std::move(key), ReadValue(stream));
}

}  // namespace

template <typename Items, const char* Opening>
CScriptContainer<Items, Opening>& CScriptContainer<Items, Opening>::operator=(const CScriptContainer& other) {
  if (this != &other) {
    // Copying can throw, and until the swap this container is unchanged. The old items are
    // destroyed with the local copy.
    CScriptContainer copy(other);
    m_items.swap(copy.m_items);
  }
  return *this;
}

template <typename Items, const char* Opening>
bool CScriptContainer<Items, Opening>::operator==(const CScriptContainer& other) const {
  // Given both ends, std::equal also answers false when the lengths differ.
  return this == &other || std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                                      [](const auto& a, const auto& b) { return ItemsEqual(a, b); });
}

template <typename Items, const char* Opening>
int CScriptContainer<Items, Opening>::Compare(const CScriptContainer& other) const {
  if (this == &other) return 0;
  return CompareInOrder(m_items, other.m_items, [](const auto& a, const auto& b) { return CompareItems(a, b); });
}

template <typename Items, const char* Opening>
std::string CScriptContainer<Items, Opening>::ToText() const {
  std::string text;
  AppendText(text);
  return text;
}

template <typename Items, const char* Opening>
void CScriptContainer<Items, Opening>::AppendText(std::string& text) const {
  text += Opening;
  // Empty before the first item only: texts a and b give list{a, b}, and an empty list gives
  // list{}.
  const char* separator = "";
  for (const auto& item : m_items) {
    text += separator;
    AppendItemText(item, text);
    separator = ", ";
  }
  text += "}";
}

template <typename Items, const char* Opening>
void CScriptContainer<Items, Opening>::Serialize(CSerialStream& stream) {
  TransferItems(
      stream, m_items, [&stream](const auto& item) { WriteItem(stream, item); },
      [this, &stream] { ReadItem(stream, m_items); });
}

template <typename Items, const char* Opening>
const typename Items::value_type* CScriptContainer<Items, Opening>::ItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  // Constant time for a vector, but the other kinds step from the start: position 500 takes 500
  // steps.
  return &*std::next(m_items.begin(), index);
}

template <typename Items, const char* Opening>
void CScriptContainer<Items, Opening>::EraseAt(int index) {
  if (index >= 0 && index < GetCount()) m_items.erase(std::next(m_items.begin(), index));
}

// The template bodies are in this source, so other sources link against these four instantiations,
// which match the extern declarations in the header.
template class CScriptContainer<std::vector<CVariant>, kVectorOpening>;
template class CScriptContainer<std::list<CVariant>, kListOpening>;
template class CScriptContainer<std::set<CVariant, CVariantOrder>, kSetOpening>;
template class CScriptContainer<CVariantEntries, kMapOpening>;

const CVariant* CScriptVector::GetItem(int index) const { return ItemAt(index); }

CVariant* CScriptVector::GetItem(int index) {
  // The cast to const selects the other overload; without it this would call itself.
  return const_cast<CVariant*>(static_cast<const CScriptVector*>(this)->GetItem(index));
}

bool CScriptVector::Resize(int count) {
  const size_t size = static_cast<size_t>(std::max(count, 0));
  // Dividing avoids an overflowing product: with 1000 bytes and 40-byte values, 25 passes and 26
  // is refused before anything is allocated.
  if (size > GetPhysicalMemoryBytes() / sizeof(CVariant)) return false;
  try {
    m_items.resize(size, MakeIntVariant(0));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

CScriptType CScriptVector::GetCommonElementType() const {
  if (m_items.empty()) return CScriptType(kKindVariant);
  const CScriptType& first = m_items.front().GetType();
  // The scan stops at the first item whose type differs from the front one.
  const bool common = std::all_of(m_items.begin(), m_items.end(),
                                  [&first](const CVariant& item) { return item.GetType().Equals(first); });
  return common ? first : CScriptType(kKindVariant);
}

void CScriptList::RemoveFirst() {
  // Calling pop_front on an empty std::list is undefined, hence the test.
  if (!m_items.empty()) m_items.pop_front();
}

void CScriptList::RemoveLast() {
  if (!m_items.empty()) m_items.pop_back();
}

const CVariant* CScriptMap::Find(const CVariant& key) const {
  const auto it = m_items.find(key);
  // The pointer reaches into the map and holds until that entry is erased; insertions do not move
  // it.
  return it == m_items.end() ? nullptr : &it->second;
}

void CScriptMap::Insert(const CVariant& key, const CVariant& value) {
  m_items.insert_or_assign(key, CVariant(value));  // replaced by a copy: any value may be stored
}

}  // namespace kvq
