#pragma once

#include <string>
#include <vector>

namespace kvq::test {

// Runs kvqrun on the demo folder packed as the game packs it, on an engine script of it with
// the input lines given, and compares a shot at each time with the golden picture
// "<golden>_<ms>.png" (written anew under KVQ_UPDATE_GOLDEN=1). Fails the test on any box.
void CheckDemoScriptShots(const std::string& demoFolder, const std::string& script, const std::string& inputLines, int endMs,
                          const std::vector<int>& shotTimes, const std::string& golden);

}  // namespace kvq::test
