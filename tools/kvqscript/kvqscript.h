#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// kvqscript check FILE | dump FILE [--game DIR]: compiles one engine script file from disk as
// an engine screen's script. 0 when it compiles; 1 with every box the engine would show on err;
// 2 for a command line it cannot take.
int RunKvqscript(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
