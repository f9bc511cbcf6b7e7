#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The game maker's archive tool. args[0] is the verb:
//   pack [--version 5|2] [--method N] [--text-ext txt,def,...] [--store-ext png,ogg,wav,...] SRC_DIR OUT.dat
//   pack-game [the options of pack] GAME_DIR OUT_DIR
//   list ARCHIVE
//   extract ARCHIVE_FOLDER/NAME OUT
//   extract-all [--names FILE] [--to-utf8] [--text-ext txt,def,...] ARCHIVE OUT_DIR
//   tokenize [--text-ext txt,def,...] SRC.txt OUT.tkn
// --help or -h anywhere prints the usage to out. Returns the process exit
// code: 0, 1 for a failure (its message on err, starting "kvqpack: "), 2 for
// a command line it cannot take.
int RunKvqpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
