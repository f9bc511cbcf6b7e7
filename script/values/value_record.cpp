/*
 * Checks and moves the integers of saved records, reporting a negative count as the stream's
 * read-past-end error, and counts valueless reads per thread.
 */
#include "script/values/value_record.h"

#include "script/values/script_type.h"

namespace kvq {

bool IsKnownKind(int32_t kind) {
  // A new kind outside these two ranges and three single codes must be added here, or its records
  // are refused.
  return (kind >= kKindNone && kind <= kKindString) || (kind >= kKindCommand && kind <= kKindMap) ||
         kind == kKindVariant || kind == kKindVoid || kind == kKindStruct;
}

void TransferInt32(CSerialStream& stream, int32_t& value) { stream.TransferBytes(&value, 4); }

void TransferCount(CSerialStream& stream, int32_t& count) {
  TransferInt32(stream, count);
  if (count < 0) ThrowDamagedRecord(stream);
}

namespace {

thread_local uint64_t t_valuelessReads = 0;

}  // namespace

void NoteValuelessRead() { ++t_valuelessReads; }

uint64_t GetValuelessReads() { return t_valuelessReads; }

void ThrowDamagedRecord(CSerialStream& stream) { stream.ThrowReadPastEnd(); }

}  // namespace kvq
