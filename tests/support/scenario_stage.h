#pragma once

#include <map>
#include <string>

#include "tests/support/script_stage_driver.h"

namespace kvq::test {

// A stand-in for the script stage node that runs scenarios in the play screen: the stage
// driver with scenario files compiled by the scenario loader, whose own instructions (kind 26)
// the stage runs itself; every other kind goes the driver's way.
class CScenarioStageDouble : public CScriptStageDriver {
 public:
  // Compiles every file (name, UTF-8 text) as a scenario and registers its class under its name.
  void LoadScenario(const std::map<std::string, std::string>& files);

 protected:
  void ExecuteOnNodes(const std::string& target, CInstruction& instruction) override;
};

}  // namespace kvq::test
