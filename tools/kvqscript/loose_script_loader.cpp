/*
 * Turns a script file on disk into a token source for the compiler: the path is resolved, the
 * bytes are read whole and converted, and a text reader with the default operators is set over the
 * result. ReadLooseText tells of an unreadable file only by returning false, so its caller chooses
 * the message; Open notes a detail and then raises the load error.
 */
#include "tools/kvqscript/loose_script_loader.h"

#include <fstream>
#include <iterator>
#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "platform/system_path.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {

namespace {

// The code line of the engine's own box for a script source it cannot load.
constexpr int kFileCode = 20503;
constexpr int kLineSourceLoad = 108;
constexpr uint32_t kNotFound = 2;

}  // namespace

bool ReadLooseText(const CFilePath& path, std::string& text) {
  const std::optional<std::string> systemPath = ResolveSystemPath(path.GetFullPath());
  if (!systemPath) return false;
  // Binary mode keeps the line ends as they are on disk until the conversion sees them.
  std::ifstream in(*systemPath, std::ios::binary);
  if (!in) return false;
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file still counts as read; text is written only here, so a false result leaves it as
  // it was.
  text = TextToShiftJis(utf8, ErrorPlaceName(path));
  return true;
}

std::unique_ptr<CTokenSource> CLooseScriptLoader::Open(const CFilePath& path) {
  std::string text;
  if (!ReadLooseText(path, text)) {
    NoteErrorDetail(m_inGame ? DescribeUnreadFile(path, false)
                             : "cannot read the script \"" + ErrorPlaceName(path) + "\"");
    RaiseLoadError(kFileCode, kLineSourceLoad, kNotFound);
  }
  auto reader = std::make_unique<CTextReader>(text, true);
  reader->SetOperators(InitDefaultOperators());
  return reader;
}

}  // namespace kvq
