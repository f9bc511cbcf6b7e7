#pragma once

#include <cstdint>

#include "foundation/serial_stream.h"

// Helpers shared by the saved records of types, values, commands, containers and variable tables.
namespace kvq {

// True for the kind codes that exist; any other code in a record is damage.
bool IsKnownKind(int32_t kind);

void TransferInt32(CSerialStream& stream, int32_t& value);

// Moves a record's element count. A negative count read back is damage. Readers never reserve
// room by a count: they add what they read one by one, so a huge count runs into the end of the
// stream instead of allocating.
void TransferCount(CSerialStream& stream, int32_t& count);

// A counted list of items: the count, then each item. Reading empties the items first and calls
// readOne once per item; writing calls writeOne with each item.
template <typename Items, typename WriteOne, typename ReadOne>
void TransferItems(CSerialStream& stream, Items& items, WriteOne writeOne, ReadOne readOne) {
  const bool reading = !stream.IsWriting();
  if (reading) items.clear();
  int32_t count = static_cast<int32_t>(items.size());
  TransferCount(stream, count);
  if (!reading) {
    for (auto& item : items) writeOne(item);
    return;
  }
  for (int32_t i = 0; i < count; ++i) readOne();
}

// Items that move themselves through the stream, appended one by one while reading.
template <typename Items>
void TransferItems(CSerialStream& stream, Items& items) {
  TransferItems(
      stream, items, [&stream](auto& item) { stream.TransferObject(item); },
      [&stream, &items] {
        items.emplace_back();
        stream.TransferObject(items.back());
      });
}

// A record read from damaged data: the same error as reading past the end.
[[noreturn]] void ThrowDamagedRecord(CSerialStream& stream);

// Bounds how deeply records nest while they are read, so that a hostile record cannot exhaust
// the stack. Writing is not bounded: what the program made, it can save.
class CRecordNesting {
 public:
  explicit CRecordNesting(CSerialStream& stream);
  ~CRecordNesting();
  CRecordNesting(const CRecordNesting&) = delete;
  CRecordNesting& operator=(const CRecordNesting&) = delete;

  static constexpr int kMaxDepth = 500;

 private:
  bool m_counted;
};

}  // namespace kvq
