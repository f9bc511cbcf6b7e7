#pragma once

#include <functional>

// The loading of definition files (System/*.def and the like): the file is
// read whole and parsed with comments and the default operators.
namespace kvq {

class CFilePath;
class CTextReader;

// The source-file code and lines that the boxes of one kind of file show.
struct DefinitionFileLines {
  int fileCode;
  int cannotLoad;
  int scriptError;
};

// What a file that cannot be read does: shows the load-error box, after which
// the reader answers false, or ends the program with it.
enum class DefinitionLoadFailure { kShowBox, kEnd };

// Any failure of the parse (after its own box) becomes the "Script Error"
// box, which ends the program.
bool ParseDefinitionFile(const CFilePath& path, const DefinitionFileLines& lines,
                         const std::function<void(CTextReader&)>& parse,
                         DefinitionLoadFailure loadFailure = DefinitionLoadFailure::kShowBox);

}  // namespace kvq
