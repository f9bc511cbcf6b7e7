/*
 * Builds an archive with one two-byte file in memory and writes it as Doc.dat.
 */
#include "tests/support/some_game_data.h"

#include "tools/kvqpack/pack_writer.h"

namespace kvq::test {

void WriteSomeGameData(const CTempGameFolder& folder) {
  folder.WriteFile("Doc.dat", BuildPackArchive(kPackFormatV5, "Doc.dat", {{"readme.txt", {'h', 'i'}}}));
}

}  // namespace kvq::test
