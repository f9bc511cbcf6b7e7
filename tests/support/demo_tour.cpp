/*
 * Packs the demo, runs kvqrun on it in-process and collects the exit code and error text, leaving
 * the verdict to separate checks. The parts share one temporary folder: the run writes its shots
 * and sound there, and the checks read them back by the same names. A playthrough adds user data
 * that lasts from one run to the next.
 */
#include "tests/support/demo_tour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "foundation/pack_archive.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tools/demo_movie/demo_movie.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq::test {

CDemoTourRun RunPackedTour(const CTempGameFolder& folder, const std::string& script, const std::vector<int>& shotTimes,
                           const std::vector<std::string>& extra) {
  std::vector<std::string> args = {folder.GetPath() + "game"};
  // Without this argument kvqrun starts on the game's first screen.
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
  // The next run may pack the same folder again, and must not meet indexes of the old archives.
  ClearPackIndexCaches();
  return run;
}

void PackDemoWithMovie(const std::string& demo, const std::string& gameDir) {
  PackGame(demo, gameDir, CPackFolderOptions());
  // The packed game need not have this folder, and the movie is written straight into it.
  std::filesystem::create_directories(gameDir + "/mv");
  std::string error;
  ASSERT_TRUE(WriteDemoMovie(gameDir + "/mv/ending.avi", error)) << error;
}

CDemoTourRun RunDemoTour(const CTempGameFolder& folder, const std::string& demo, const std::string& script,
                         const std::vector<int>& shotTimes, const std::vector<std::string>& extra) {
  PackGame(demo, folder.GetPath() + "game", CPackFolderOptions());
  return RunPackedTour(folder, script, shotTimes, extra);
}

// Gives the root mean square of both channels together, relative to 32768. A constant sample of
// 16384 comes out at about -6 dB.
double CapturedLevel(const std::vector<uint8_t>& wav, double fromSeconds, double toSeconds) {
  constexpr double kRate = 44100;
  // Whole frames are counted before doubling for stereo, so the range starts on a left sample: 1
  // second gives index 88200.
  const auto from = static_cast<size_t>(fromSeconds * kRate) * 2;
  const auto to = static_cast<size_t>(toSeconds * kRate) * 2;
  // Takes the header to be 44 bytes long. An empty range, or one running past the end of the
  // capture, gives 0.0.
  if (to <= from || wav.size() < 44 + 2 * to) return 0.0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    const auto sample = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
    sum += double(sample) * sample;
  }
  // The small term keeps the logarithm finite: pure silence gives -240 dB.
  return 20 * std::log10(std::sqrt(sum / double(to - from)) / 32768.0 + 1e-12);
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

// InputAt(500, kTitleStart) gives "500 click 400 320" and a line end, so results can be joined
// into one input.
std::string InputAt(int ms, const std::string& action) { return std::to_string(ms) + " " + action + "\n"; }

// Call it before Run, which passes this ud folder to kvqrun. It writes a fresh system file in
// place of one kept there.
void CDemoPlaythrough::MarkStorySeen() {
  CSystemData data;
  data.GetInts()[1] = 1;
  m_folder.WriteFile("ud/UserData/System.dat", data.ToFileBytes());
}

CDemoTourRun CDemoPlaythrough::Run(int ms, const std::string& input, const std::vector<int>& shots,
                                   const std::string& demo, const std::vector<std::string>& more) {
  // Input, shots of equal times and run.wav are replaced by each run, while ud stays, so a later
  // run finds what an earlier one saved.
  m_folder.WriteFile("input.txt", input);
  std::vector<std::string> extra = {"--ms",        std::to_string(ms), "--input", m_folder.GetPath() + "input.txt",
                                    "--user-data", m_folder.GetPath() + "ud", "--audio",
                                    m_folder.GetPath() + "run.wav"};
  extra.insert(extra.end(), more.begin(), more.end());
  return RunDemoTour(m_folder, demo, "", shots, extra);
}

// Reads the capture of the latest run.
double CDemoPlaythrough::Level(double fromSeconds, double toSeconds) const {
  return CapturedLevel(m_folder.ReadFile("run.wav"), fromSeconds, toSeconds);
}

}  // namespace kvq::test
