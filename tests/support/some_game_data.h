#pragma once

#include "tests/support/temp_game_folder.h"

namespace kvq::test {

// The game refuses a folder without archives; one archive that the game never reads is enough
// for tests that start the game for something else.
void WriteSomeGameData(const CTempGameFolder& folder);

}  // namespace kvq::test
