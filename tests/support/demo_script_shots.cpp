/*
 * Packs the demo into a temporary folder, runs kvqrun on it in-process with one shot argument per
 * time, then decodes each picture written and compares it with its golden one.
 */
#include "tests/support/demo_script_shots.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq::test {

void CheckDemoScriptShots(const std::string& demoFolder, const std::string& script, const std::string& inputLines, int endMs,
                          const std::vector<int>& shotTimes, const std::string& golden) {
  CTempGameFolder folder;
  PackGame(demoFolder, folder.GetPath() + "game", CPackFolderOptions());
  folder.WriteFile("input.txt", inputLines);
  std::vector<std::string> args = {folder.GetPath() + "game", "--script", script, "--input",
                                   folder.GetPath() + "input.txt", "--ms", std::to_string(endMs)};
  for (const int ms : shotTimes) {
    args.push_back("--shot");
    // Time 500 gives "500:", the folder's path and "500.png", the name read back below.
    args.push_back(std::to_string(ms) + ":" + folder.GetPath() + std::to_string(ms) + ".png");
  }
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunKvqrun(args, out, err);
  // Done before the assertions, which may return early, so that no pack index outlives this
  // folder.
  ClearPackIndexCaches();
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(err.str(), "") << "no box and no shot left out";

  for (const int ms : shotTimes) {
    const std::vector<uint8_t> bytes = folder.ReadFile(std::to_string(ms) + ".png");
    CImage32 shot;
    // Ends only this function: later shots are not compared, but the calling test goes on.
    ASSERT_EQ(DecodePng(shot, bytes), kPngOk) << ms;
    CheckGoldenPicture(shot, golden + "_" + std::to_string(ms) + ".png");
  }
}

}  // namespace kvq::test
