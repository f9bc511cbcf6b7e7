#pragma once

#include <cstdint>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "script/values/value_stack_room.h"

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

// Counts the values without a value read on this thread. Two such values have no order, so a
// set item or map key read with one anywhere inside it is damage: the count tells, without a
// walk over what was read.
void NoteValuelessRead();
uint64_t GetValuelessReads();

// A record read from damaged data: the same error as reading past the end.
[[noreturn]] void ThrowDamagedRecord(CSerialStream& stream);

// Moves one level of a record that nests as deep as the value it holds, with room on the stack.
// A record too deep for the stack that can still be had is damage when it is read (a hostile
// record nests a level in every few bytes) and a refused operation on values when it is written.
template <typename Transfer>
void TransferNested(CSerialStream& stream, Transfer transfer) {
  if (HasValueRoom()) {
    transfer();
    return;
  }
  WithValueRoom(transfer, [&stream] {
    if (!stream.IsWriting()) ThrowDamagedRecord(stream);
    throw CException_Variant();
  });
}

}  // namespace kvq
