#pragma once

#include <string>
#include <vector>

#include "tests/support/tool_run.h"
#include "tools/kvqpack/kvqpack.h"
#include "tools/kvqscript/kvqscript.h"

// The command-line tools called in process, as their tests run them.
namespace kvq::test {

inline ToolRun Kvqpack(const std::vector<std::string>& args) { return RunTool(RunKvqpack, args); }
inline ToolRun Kvqscript(const std::vector<std::string>& args) { return RunTool(RunKvqscript, args); }

}  // namespace kvq::test
