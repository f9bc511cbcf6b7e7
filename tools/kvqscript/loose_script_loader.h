#pragma once

#include <memory>

#include "script/compiler/script_file_loader.h"

namespace kvq {

// Reads script files loose from disk, as UTF-8 text converted to Shift_JIS with CR LF the way
// the packer converts text; a file that cannot be read shows the engine's load-error box, and
// in a game is told as the game tells it, by the archive the game looks in.
class CLooseScriptLoader : public CScriptFileLoader {
 public:
  explicit CLooseScriptLoader(bool inGame) : m_inGame(inGame) {}
  std::unique_ptr<CTokenSource> Open(const CFilePath& path) override;

 private:
  bool m_inGame;
};

// The Shift_JIS text of a UTF-8 file under the engine's base root; false when it cannot be read.
// A character Shift_JIS cannot hold throws std::runtime_error.
bool ReadLooseText(const CFilePath& path, std::string& text);

}  // namespace kvq
