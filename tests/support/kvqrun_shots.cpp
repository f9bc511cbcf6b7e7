/*
 * Runs kvqrun inside the test process with one shot requested per time, then decodes each shot
 * from the game folder and compares it with its golden picture.
 */
#include "tests/support/kvqrun_shots.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq::test {

void CheckKvqrunShots(const CTempGameFolder& folder, std::vector<std::string> args, const std::vector<int>& times,
                      const std::string& goldenPrefix) {
  for (const int ms : times) {
    args.push_back("--shot");
    // Time 500 asks for "500:" followed by the folder's path and "500.png", the name read back
    // below.
    args.push_back(std::to_string(ms) + ":" + folder.GetPath() + std::to_string(ms) + ".png");
  }
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunKvqrun(args, out, err);
  // Done before the exit code is checked, so a failed run also leaves no cached indexes behind.
  ClearPackIndexCaches();
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(err.str(), "") << "no box and no shot left out";

  for (const int ms : times) {
    const std::vector<uint8_t> bytes = folder.ReadFile(std::to_string(ms) + ".png");
    CImage32 shot;
    // An undecodable shot ends the whole check, whereas a picture mismatch lets the remaining
    // times still be compared.
    ASSERT_EQ(DecodePng(shot, bytes), kPngOk) << ms;
    CheckGoldenPicture(shot, goldenPrefix + "_" + std::to_string(ms) + ".png");
  }
}

}  // namespace kvq::test
