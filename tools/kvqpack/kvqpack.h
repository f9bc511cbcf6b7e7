#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The game maker's archive tool. args[0] is the verb:
//   pack [--version 5|2] [--method N] [--text-ext txt,def,...] [--store-ext png,ogg,wav,...] SRC_DIR OUT.dat
//   list ARCHIVE
//   extract ARCHIVE_FOLDER/NAME OUT
//   tokenize [--text-ext txt,def,...] SRC.txt OUT.tkn
// Returns the process exit code.
int RunKvqpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
