#pragma once

#include <map>
#include <string>

namespace kvq {

class CFilePath;

// What System/Save.def says about the saved games of one label: a picture shown when a save
// has no thumbnail of its own, and a comment in the text markup.
struct CSaveComment {
  std::string label;
  std::string picture;
  std::string comment;
  int line = 0;  // of the file, where the entry stands
};

// The entries of System/Save.def by label, compared byte for byte.
using SaveCommentTable = std::map<std::string, CSaveComment>;

// The source-file code and lines that the boxes of one reader of the file show. A line of 0
// for the missing fields takes a line with missing fields as it is (they stay empty).
struct SaveCommentErrorLines {
  int fileCode;
  int cannotRead;
  int noLabel;
  int noFirstComma;
  int noPicture;
  int noSecondComma;
  int noComment;
  int duplicateLabel;
};

// The load and save screens stop on any fault of the file.
constexpr SaveCommentErrorLines kLoadScreenSaveCommentLines{30018, 600, 619, 620, 621, 622, 623, 627};
constexpr SaveCommentErrorLines kSaveScreenSaveCommentLines{30022, 658, 678, 679, 680, 681, 682, 687};

// Empties the table and fills it from the file: one "label, picture, comment" a line, lines
// that start with "#" and comments skipped, anything after the third field ignored. A file
// that cannot be read ends the program with the load-error box; a missing field (unless its
// line is 0) and a label given twice end it with the "Internal Error" box.
void ReadSaveComments(const CFilePath& path, const SaveCommentErrorLines& lines, SaveCommentTable& table);
// The same from the file's Shift_JIS text; path names the file in the detail of a box.
void ParseSaveComments(const std::string& text, const CFilePath& path, const SaveCommentErrorLines& lines,
                       SaveCommentTable& table);

// The entry of a label; none for an empty label.
const CSaveComment* FindSaveComment(const SaveCommentTable& table, const std::string& label);

}  // namespace kvq
