#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_game_folder.h"

// The demo's tours run by kvqrun on the demo packed as the game packs it, with shots compared
// with golden pictures.
namespace kvq::test {

struct CDemoTourRun {
  int code = 0;
  std::string err;  // what kvqrun wrote to stderr
};

// Packs the demo folder into FOLDER/game and runs the script there with a shot at each time
// (written to FOLDER/MS.png) and the extra arguments.
CDemoTourRun RunDemoTour(const CTempGameFolder& folder, const std::string& demo, const std::string& script,
                         const std::vector<int>& shotTimes, const std::vector<std::string>& extra);
// Compares each shot with the golden picture PREFIX_MS.png.
void CheckDemoTourShots(const CTempGameFolder& folder, const std::vector<int>& shotTimes, const std::string& prefix);

}  // namespace kvq::test
