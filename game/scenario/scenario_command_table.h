#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/scenario/script_loader.h"

namespace kvq {

// A command word's handler and the variant it passes it.
struct CScenarioCommand {
  CScriptLoader::Handler handler;
  int32_t variant;
};

// Fills the process's table of command words once; later calls do nothing.
void RegisterScenarioCommands();
// The table, filled on first use; words match exactly, case and all.
const std::map<std::string, CScenarioCommand>& GetScenarioCommands();

}  // namespace kvq
