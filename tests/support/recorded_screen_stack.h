#pragma once

#include <string>
#include <vector>

#include "script/values/screen_stack_control.h"

namespace kvq::test {

// A stack of screens that records the results it is popped with.
class CRecordedScreenStack : public CScreenStackControl {
 public:
  int Pop(const std::string& result) override {
    pops.push_back(result);
    return 0;
  }
  std::vector<std::string> pops;
};

}  // namespace kvq::test
