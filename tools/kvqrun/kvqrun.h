#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// kvqrun GAME_DIR [--script PATH] [--ms N] [--input FILE] [--shot MS:OUT.png]... [--audio OUT.wav]
// [--user-data DIR] [--date YYYY-MM-DDTHH:MM]:
// runs the game system on the game's folder with the headless window and a
// virtual clock that advances exactly 1000/BaseFPS ms per frame; sound is mixed
// on that clock into memory, and --audio writes it as 16-bit stereo WAV at the
// device's rate. Message boxes go to err as "box: CAPTION: TEXT" and get their
// first button. --user-data keeps UserData/ in DIR. --help prints the whole interface to out.
// 0 after the run; 3 after a fatal box; 2 for a command line, input file or output path it
// cannot take (checked before the run) or a folder without game data.
int RunKvqrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
