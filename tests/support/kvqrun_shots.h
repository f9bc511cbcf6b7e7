#pragma once

#include <string>
#include <vector>

namespace kvq {
class CTempGameFolder;
}

namespace kvq::test {

// Runs kvqrun with the arguments and a shot at each of the times written into the folder,
// expects a clean run (exit 0, nothing on stderr) and compares each shot with the golden
// picture PREFIX_MS.png (the prefix a path).
void CheckKvqrunShots(const CTempGameFolder& folder, std::vector<std::string> args, const std::vector<int>& times,
                      const std::string& goldenPrefix);

}  // namespace kvq::test
