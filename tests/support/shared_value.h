#pragma once

#include <string>

namespace kvq::test {

// The int value of a shared variable in the UserData/Share.dat that a run of the
// game in gameDir (ending in "/") wrote; -1 (and a test failure) when it cannot be read.
int SharedIntAfterRun(const std::string& gameDir, const std::string& name);

}  // namespace kvq::test
