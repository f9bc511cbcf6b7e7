#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/easing.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"

namespace kvq {

// The arguments every timed command reads: the nodes it aims at, how long it runs and along
// which curve.
struct CTimingArguments {
  std::string to;
  int32_t time = 0;
  EasingFunction step = EaseLinear;

  CArgumentRequest ToRequest() { return CArgumentRequest("to", to, kParamObjectNameList); }
  CArgumentRequest TimeRequest() { return CArgumentRequest("time", time); }
  CArgumentRequest StepRequest() { return CArgumentRequest("step", step); }

  // "to", "time" and "step", then the command's own.
  std::vector<CArgumentRequest> Requests(std::initializer_list<CArgumentRequest> own) {
    std::vector<CArgumentRequest> requests = {ToRequest(), TimeRequest(), StepRequest()};
    requests.insert(requests.end(), own.begin(), own.end());
    return requests;
  }

  uint32_t Duration() const { return static_cast<uint32_t>(time); }
};

}  // namespace kvq
