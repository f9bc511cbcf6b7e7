#pragma once

#include <string>

namespace kvq {
class CImage32;
}

// Golden pictures: small pictures reviewed by eye and stored beside the tests, which the tests
// compare with what they draw. With KVQ_UPDATE_GOLDEN=1 the tests write them anew instead.
namespace kvq::test {

// Whether this run writes the golden pictures (KVQ_UPDATE_GOLDEN=1) instead of comparing.
bool IsUpdatingGoldenPictures();

// How far a picture may stray from its golden picture where the drawing rests on
// trigonometry, whose last bit differs between processors: pixels whose channels differ by
// at most the channel difference are equal, and up to the given number of others are let be.
struct GoldenTolerance {
  int channelDifference = 0;
  int strayPixels = 0;
};

// Compares the picture with the golden PNG at the path, alpha aside: a missing or unreadable
// file, another size or differing pixels (the first five are named) fail the test. When
// updating, writes the picture (opaque) to the path instead.
void CheckGoldenPicture(const CImage32& picture, const std::string& goldenPath,
                        const GoldenTolerance& tolerance = {});

}  // namespace kvq::test
