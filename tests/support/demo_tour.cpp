#include "tests/support/demo_tour.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq::test {

CDemoTourRun RunPackedTour(const CTempGameFolder& folder, const std::string& script, const std::vector<int>& shotTimes,
                           const std::vector<std::string>& extra) {
  std::vector<std::string> args = {folder.GetPath() + "game"};
  if (!script.empty()) args.insert(args.end(), {"--script", script});
  args.insert(args.end(), extra.begin(), extra.end());
  for (const int ms : shotTimes) {
    args.push_back("--shot");
    args.push_back(std::to_string(ms) + ":" + folder.GetPath() + std::to_string(ms) + ".png");
  }
  std::ostringstream out;
  std::ostringstream err;
  CDemoTourRun run;
  run.code = RunKvqrun(args, out, err);
  run.err = err.str();
  ClearPackIndexCaches();
  return run;
}

CDemoTourRun RunDemoTour(const CTempGameFolder& folder, const std::string& demo, const std::string& script,
                         const std::vector<int>& shotTimes, const std::vector<std::string>& extra) {
  PackGame(demo, folder.GetPath() + "game", CPackFolderOptions());
  return RunPackedTour(folder, script, shotTimes, extra);
}

void ExpectCleanTour(const CDemoTourRun& run) {
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no box and no shot left out";
}

void CheckDemoTourShots(const CTempGameFolder& folder, const std::vector<int>& shotTimes, const std::string& prefix,
                        const GoldenTolerance& tolerance) {
  for (const int ms : shotTimes) {
    const std::vector<uint8_t> bytes = folder.ReadFile(std::to_string(ms) + ".png");
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, bytes), kPngOk) << ms;
    CheckGoldenPicture(shot, prefix + "_" + std::to_string(ms) + ".png", tolerance);
  }
}

}  // namespace kvq::test
