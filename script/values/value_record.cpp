#include "script/values/value_record.h"

#include "script/values/script_type.h"

namespace kvq {

namespace {

// Records are read on the main thread only; the depth belongs to the one read in progress.
int g_readDepth = 0;

}  // namespace

bool IsKnownKind(int32_t kind) {
  return (kind >= kKindNone && kind <= kKindString) || (kind >= kKindCommand && kind <= kKindMap) ||
         kind == kKindVariant || kind == kKindVoid || kind == kKindStruct;
}

void TransferInt32(CSerialStream& stream, int32_t& value) { stream.TransferBytes(&value, 4); }

void TransferCount(CSerialStream& stream, int32_t& count) {
  TransferInt32(stream, count);
  if (count < 0) ThrowDamagedRecord(stream);
}

void ThrowDamagedRecord(CSerialStream& stream) { stream.ThrowReadPastEnd(); }

CRecordNesting::CRecordNesting(CSerialStream& stream) : m_counted(!stream.IsWriting()) {
  if (!m_counted) return;
  if (g_readDepth >= kMaxDepth) ThrowDamagedRecord(stream);
  ++g_readDepth;
}

CRecordNesting::~CRecordNesting() {
  if (m_counted) --g_readDepth;
}

}  // namespace kvq
