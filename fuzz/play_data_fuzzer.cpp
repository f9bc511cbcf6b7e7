// Saved games (UserData/Play%04d.dat) from outside. The first byte chooses the
// form: even, the rest is the file as it stands; odd, the rest is the plain
// record behind the signature, sealed here as the writer seals it, so that the
// record reader behind the check word is reached. A file either loads whole or
// leaves the record in memory as it was, and the reading by sections agrees
// with the byte path; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/engine_settings.h"
#include "fuzz/fuzz_support.h"
#include "game/state/play_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> file = data[0] % 2 == 0
                                        ? std::vector<uint8_t>(data + 1, data + size)
                                        : kvq::fuzz::SealUserFile({'K', 'e', 'l', 'p', 'P', '0', '0', '1'}, data + 1,
                                                                  size - 1, kvq::kPlayDataSeed, kvq::PlayDataRule());
  kvq::CPlayData record;
  record.SetLabel("kept");
  const bool listed = record.FromFileBytes(file, false);
  if (!listed && record.GetLabel() != "kept") std::abort();
  kvq::CPlayData whole;
  whole.SetLabel("kept");
  const bool loaded = whole.FromFileBytes(file, true);
  if (!loaded && whole.GetLabel() != "kept") std::abort();
  if (loaded && !listed) std::abort();  // the list reads less than a load
  // Loading from the file's block section by section answers as the byte path does.
  kvq::CPlayData sections;
  sections.SetLabel("kept");
  if (sections.FromFileData(file.data(), file.size(), true) != loaded) std::abort();
  if (sections.GetLabel() != whole.GetLabel() || sections.GetInts() != whole.GetInts() ||
      sections.GetSnapshotCount() != whole.GetSnapshotCount()) {
    std::abort();
  }
  return 0;
}
