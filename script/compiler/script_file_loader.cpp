/*
 * Turns a script path into a token source for the compiler, preferring the source text and falling
 * back to the ".tkn" file. The choice rests on whether the source entry exists, so a source that
 * exists but fails to load is reported and its token set is not tried. Either reader goes back to
 * the caller as its own object.
 */
#include "script/compiler/script_file_loader.h"

#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_set_reader.h"

namespace kvq {

namespace {

constexpr int kScriptFileLoaderFile = 20503;
// Fixed report lines of the loads.
constexpr int kLineSourceLoad = 108;
constexpr int kLineTokenSetLoad = 122;
constexpr int kLineTokenSetEntry = 126;

}  // namespace

std::unique_ptr<CTokenSource> CArchiveScriptLoader::Open(const CFilePath& path) {
  if (ArchiveEntryExists(path)) {
    CFileStream stream;
    const int result = stream.Load(path, false);
    if (result != 0) RaiseLoadError(kScriptFileLoaderFile, kLineSourceLoad, static_cast<uint32_t>(result));
    // The bytes are taken by count, so the data need no closing zero.
    auto reader = std::make_unique<CTextReader>(
        std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()), true);
    reader->SetOperators(InitDefaultOperators());
    return reader;
  }
  // Directory "a/b" and base name "c" give "a/b/c.tkn".
  const CFilePath tokenPath(path.GetDirectory() + "/" + path.GetBaseName() + ".tkn");
  const uint32_t check = CheckArchiveEntry(tokenPath);
  if (check != 0) {
    // Neither the script nor its token set: the box names the script the game maker wrote.
    SetFileFailure(DescribeUnreadFile(path, false));
    RaiseLoadError(kScriptFileLoaderFile, kLineTokenSetEntry, check);
  }
  auto tokens = std::make_unique<CTokenSetReader>();
  const int result = tokens->Load(tokenPath);
  if (result != 0) RaiseLoadError(kScriptFileLoaderFile, kLineTokenSetLoad, static_cast<uint32_t>(result));
  return tokens;
}

}  // namespace kvq
