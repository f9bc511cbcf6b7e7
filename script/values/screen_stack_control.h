#pragma once

#include <string>

namespace kvq {

// What scripts ask of the stack of screens their object lives in.
class CScreenStackControl {
 public:
  virtual ~CScreenStackControl() = default;

  // The top screen leaves and the screen below receives the result text; answers the stack's
  // pop result.
  virtual int Pop(const std::string& result) = 0;
};

}  // namespace kvq
