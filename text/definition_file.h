#pragma once

#include <functional>

// The loading of the text subsystem's definition files (System/*.def): the
// file is read whole and parsed with comments and the default operators.
namespace kvq {

class CFilePath;
class CTextReader;

// The source-file code and lines that the boxes of one kind of file show.
struct DefinitionFileLines {
  int fileCode;
  int cannotLoad;
  int scriptError;
};

// A file that cannot be read shows the load-error box and answers false.
// Any failure of the parse (after its own box) becomes the "Script Error"
// box, which ends the program.
bool ParseDefinitionFile(const CFilePath& path, const DefinitionFileLines& lines,
                         const std::function<void(CTextReader&)>& parse);

}  // namespace kvq
