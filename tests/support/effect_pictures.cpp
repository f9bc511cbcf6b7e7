/*
 * Wraps the BMP writer and the effect archive maker for tests.
 */
#include "tests/support/effect_pictures.h"

#include "tests/support/bmp_writer.h"
#include "tests/support/temp_game_folder.h"

namespace kvq::test {

// Uncompressed, with a 40-byte header; the first row sets the width.
Bytes WriteBmpRows(const std::vector<std::vector<uint32_t>>& rows) { return WriteBmp(BmpFromRows(40, 24, 0, rows)); }

void WriteEffectPictures(const CTempGameFolder& folder) { folder.WriteFile("general/effect.dat", MakeEffectArchive()); }

}  // namespace kvq::test
