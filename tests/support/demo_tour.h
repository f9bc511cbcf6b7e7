#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"

// The demo's tours run by kvqrun on the demo packed as the game packs it, with shots compared
// with golden pictures.
namespace kvq::test {

struct CDemoTourRun {
  int code = 0;
  std::string err;  // what kvqrun wrote to stderr
};

// Runs the script of the game packed in FOLDER/game with a shot at each time (written to
// FOLDER/MS.png) and the extra arguments; an empty script starts on the game's first screen.
CDemoTourRun RunPackedTour(const CTempGameFolder& folder, const std::string& script, const std::vector<int>& shotTimes,
                           const std::vector<std::string>& extra);
// Packs the demo folder into GAME_DIR as scripts/pack-demo does for the story: its archives and
// the ending movie mv/ending.avi beside them.
void PackDemoWithMovie(const std::string& demo, const std::string& gameDir);
// Packs the demo folder into FOLDER/game and runs the script there as RunPackedTour does.
CDemoTourRun RunDemoTour(const CTempGameFolder& folder, const std::string& demo, const std::string& script,
                         const std::vector<int>& shotTimes, const std::vector<std::string>& extra);
// The level of sound captured by kvqrun's --audio (16-bit stereo at 44100 Hz) between two times,
// in dB below full scale.
double CapturedLevel(const std::vector<uint8_t>& wav, double fromSeconds, double toSeconds);
// A clean run: exit 0 and nothing on stderr (no box, no shot left out).
void ExpectCleanTour(const CDemoTourRun& run);
// Compares each shot with the golden picture PREFIX_MS.png.
void CheckDemoTourShots(const CTempGameFolder& folder, const std::vector<int>& shotTimes, const std::string& prefix,
                        const GoldenTolerance& tolerance = {});

// One line of kvqrun's input: the time and what the player does.
std::string InputAt(int ms, const std::string& action);

// Where the player clicks the title's buttons.
constexpr char kTitleStart[] = "click 400 320";
constexpr char kTitleLoad[] = "click 400 362";
constexpr char kTitleGallery[] = "click 400 402";
constexpr char kTitleMusic[] = "click 220 402";
constexpr char kTitleScenes[] = "click 580 402";

// A player's runs of the demo in a temporary folder: the user files kept in FOLDER/ud, the input
// in FOLDER/input.txt and the sound captured to FOLDER/run.wav.
class CDemoPlaythrough {
 protected:
  // The story seen to its end: every entry of the demo that $1 unlocks is open.
  void MarkStorySeen();
  CDemoTourRun Run(int ms, const std::string& input, const std::vector<int>& shots, const std::string& demo,
                   const std::vector<std::string>& more = {});
  // The level of the run's captured sound between two times, in dB below full scale.
  double Level(double fromSeconds, double toSeconds) const;

  CTempGameFolder m_folder;
};

}  // namespace kvq::test
