// Saved sound records from a saved game: the first byte picks the kind of record, the rest is
// read back as it. Damage is CException_IO, never a crash or a value out of range.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "fuzz/fuzz_support.h"
#include "sound/sound_instructions.h"

namespace {

std::unique_ptr<kvq::CSoundSubInstruction> MakeRecord(uint8_t kind) {
  switch (kind % 4) {
    case 0: return std::make_unique<kvq::CSoundPlayInstruction>();
    case 1: return std::make_unique<kvq::CSoundLoadInstruction>();
    case 2: return std::make_unique<kvq::CSoundVolumeFade>();
    default: return std::make_unique<kvq::CSoundFlowInstruction>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kvq::fuzz::QuietBoxes();
  const std::unique_ptr<kvq::CSoundSubInstruction> record = MakeRecord(data[0]);
  kvq::CSerialStream in(std::vector<uint8_t>(data + 1, data + size));
  try {
    record->Serialize(in);
    // What was read is written again as a later save would.
    kvq::CSerialStream out(true);
    record->Serialize(out);
  } catch (const kvq::CException&) {
  }
  return 0;
}
