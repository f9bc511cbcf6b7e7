#pragma once

#include <functional>
#include <string>

#include "script/values/variant.h"

// The compile-time check that the position, scale, rotation and origin actions make of a
// target: a number (int, real or percent) passes, a string must be one of the target's words,
// and anything else is refused. Each refusal is a syntax error of the action's own file code.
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

}  // namespace kvq
