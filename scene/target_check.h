#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "script/values/variant.h"

// How the position, scale, rotation and origin actions take their targets. The compile-time
// check: a number (int, real or percent) passes, a string must be one of the target's words, and
// anything else is refused, each refusal a syntax error of the action's own file code. Then the
// reading of a target into a value when a change towards it starts or the place it names is taken.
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

// Which number targets are taken and what they are worth: ints and reals count as they are, a
// percent counts perPercent for each 1 %.
struct CTargetScale {
  bool takesNumbers;
  bool takesPercents;
  double perPercent;
};

// The end of a change from start towards a number, added to start when relative, or towards
// "Intact", which keeps start. Any other word or kind is an internal error of the refusal's
// file code and line (the details are not used).
double NumberOrIntactEnd(const CVariant& target, double start, bool relative, const CTargetScale& scale,
                         const CTargetRefusals& refusals);

// A word of one axis and the place it stands for.
struct CAxisWord {
  const char* word;
  double place;
};

// The place a value names on an axis that spans low to high: ints and reals stand as they are,
// a percent counts from low across the span, a word stands where its entry says. Any other
// word or kind is a fatal internal error of the refusal's file code and line.
double PlaceOnAxis(const CVariant& value, double low, double high, std::initializer_list<CAxisWord> words,
                   const CTargetRefusals& refusals);

}  // namespace kvq
