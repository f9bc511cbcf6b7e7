#pragma once

#include <string>

namespace kvq {

class CImage32;

namespace test {

// Compares a picture with the golden PNG at path, pixel by pixel with the alpha bytes ignored,
// and reports the first few differing pixels as test failures. With the environment variable
// KVQ_UPDATE_GOLDEN=1 it writes the picture there instead and answers true, so that the caller
// can skip the rest; otherwise it answers false. Golden pictures are reviewed by eye before
// they are stored.
bool CompareWithGolden(const CImage32& picture, const std::string& path);

}  // namespace test
}  // namespace kvq
