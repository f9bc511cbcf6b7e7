#pragma once

#include <functional>
#include <string>

#include "script/values/variant.h"

// The compile-time check that the position, scale, rotation and origin actions make of a
// target: a number (int, real or percent) passes, a string must be one of the target's words,
// and anything else is refused. Each refusal is a syntax error of the action's own file code.
// And the reading of a number or "Intact" target when a change towards it starts.
namespace kvq {

struct CTargetRefusals {
  int fileCode;
  int wordLine;
  int typeLine;
  // The detail of a refused word, after the quoted word; none when empty.
  const char* wordDetail = "";
  // The detail of a refused kind; none when empty.
  const char* typeDetail = "";
};

// The one word of the scale and rotation targets: keep what the node has.
inline bool IsIntact(const std::string& word) { return word == "Intact"; }

void CheckNumberOrWord(const CVariant& value, const std::function<bool(const std::string&)>& isWord,
                       const CTargetRefusals& refusals);

// What a number target is worth: ints and reals count as they are when taken at all, a
// percent counts perPercent for each 1 %.
struct CTargetScale {
  bool takesNumbers;
  double perPercent;
};

// The end of a change from start towards a number, added to start when relative, or towards
// "Intact", which keeps start. Any other word or kind is an internal error of the refusal's
// file code and line (the details are not used).
double NumberOrIntactEnd(const CVariant& target, double start, bool relative, const CTargetScale& scale,
                         const CTargetRefusals& refusals);

}  // namespace kvq
