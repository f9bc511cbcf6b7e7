/*
 * Converts the name and bytes pairs to pack entries, builds one archive from them in memory and
 * writes it to the owned folder, replacing an earlier one.
 */
#include "tests/support/sound_archive.h"

#include "tools/kvqpack/pack_writer.h"

namespace kvq {

void CSoundArchive::Write(const std::vector<std::pair<std::string, test::Bytes>>& files) {
  std::vector<CPackInputFile> entries;
  for (const auto& [name, bytes] : files) entries.push_back({name, bytes, false});
  m_folder.WriteFile("se.dat", BuildPackArchive(kPackFormatV5, "se.dat", entries));
}

}  // namespace kvq
