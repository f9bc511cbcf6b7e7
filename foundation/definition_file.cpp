/*
 * Loads a definition file whole and runs the caller's parse function on a text reader over its
 * bytes. The reader has its operators, and the error place is set, before parse starts. A failed
 * load gives false or ends the program; a CException from parse ends in the fatal script error
 * box.
 */
#include "foundation/definition_file.h"

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"

namespace kvq {

bool ParseDefinitionFile(const CFilePath& path, const DefinitionFileLines& lines,
                         const std::function<void(CTextReader&)>& parse, DefinitionLoadFailure loadFailure) {
  CFileStream file;
  const int code = file.Load(path, false);
  if (code != 0) {
    if (loadFailure == DefinitionLoadFailure::kEnd)
      RaiseLoadError(lines.fileCode, lines.cannotLoad, static_cast<uint32_t>(code));
    // Comes back only when the player chooses to go on, now or earlier in the run; otherwise it
    // throws.
    ShowLoadError(lines.fileCode, lines.cannotLoad, static_cast<uint32_t>(code));
    return false;
  }
  try {
    CTextReader reader(reinterpret_cast<const char*>(file.GetData()), static_cast<int>(file.GetSize()), true);
    reader.SetOperators(InitDefaultOperators());
    // A fault in the file names it and its line.
    const CReadingPlace place(path, &reader);
    const CErrorPlaceScope reading(place);
    parse(reader);
  } catch (const CException&) {
    // Does not return, so true means that parse threw nothing. Exceptions of other types pass
    // through to the caller.
    RaiseFatalScriptError(lines.fileCode, lines.scriptError);
  }
  return true;
}

}  // namespace kvq
