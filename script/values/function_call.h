#pragma once

#include <string>
#include <vector>

#include "script/values/variant.h"

namespace kvq {

// One call at run time: the function or method name and the argument values in call order.
struct CFunctionCall {
  std::string name;
  std::vector<CVariant> arguments;
};

}  // namespace kvq
