#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kvq {

class CFilePath;
class CTokenSource;

// What a game maker needs to mend the cause of a box: the script file and line being read and,
// in plain English, what was refused there. Players never see it: the boxes stay as they are,
// and only the game makers' tools print it under each box.

// Where reading stands: the script compiler while it reads a file.
class IErrorPlace {
 public:
  virtual ~IErrorPlace() = default;
  // The file (with its folder) and line being read; false when none.
  virtual bool GetErrorPlace(std::string& file, int& line) const = 0;
};

// A place fixed when it was read: the file and line of a compiled scenario statement, made the
// innermost place while the statement runs. It remembers the flow entry it was fixed in.
class CSourceLine : public IErrorPlace {
 public:
  CSourceLine(std::string file, int line);
  bool GetErrorPlace(std::string& file, int& line) const override;
  // Fixed before the flow entry that plays now began.
  bool IsOfEarlierFlowEntry() const;

 private:
  std::string m_file;
  int m_line;
  uint64_t m_flowEntry;
};

// The story's flow begins an entry: the places fixed until now are of earlier entries.
void BeginFlowEntryPlaces();

// A data file being read, at the line its reader has reached (none without a reader).
class CReadingPlace : public IErrorPlace {
 public:
  CReadingPlace(const CFilePath& path, const CTokenSource* reader);
  bool GetErrorPlace(std::string& file, int& line) const override;

 private:
  std::string m_file;
  const CTokenSource* m_reader;
};

// Makes place the innermost place while it lives.
class CErrorPlaceScope {
 public:
  explicit CErrorPlaceScope(const IErrorPlace& place);
  ~CErrorPlaceScope();
  CErrorPlaceScope(const CErrorPlaceScope&) = delete;
  CErrorPlaceScope& operator=(const CErrorPlaceScope&) = delete;

 private:
  const IErrorPlace* m_previous;
};

// While it lives, what is noted is said of this subject, such as an argument of a command; an
// inner subject stands for the outer ones. describe gives its words (UTF-8) only when a note
// needs them, so scripts that compile cleanly pay nothing for it.
class CErrorSubjectScope {
 public:
  explicit CErrorSubjectScope(std::function<std::string()> describe);
  ~CErrorSubjectScope();
  CErrorSubjectScope(const CErrorSubjectScope&) = delete;
  CErrorSubjectScope& operator=(const CErrorSubjectScope&) = delete;
};

// The file and line the innermost place is reading (line 0: the file alone); false when none.
bool GetCurrentErrorPlace(std::string& file, int& line);
// The innermost place as it stands now, kept for a report made later; none when no place is known.
std::optional<CSourceLine> CurrentSourceLine();
// "FILE:LINE" of a kept place.
std::string DescribeSourceLine(const CSourceLine& place);

// Notes what was refused (UTF-8) for the box that follows. The first note stands until that box
// has been shown: the reports that follow from it say less.
void NoteErrorDetail(const std::string& what);
// Forgets the note once its box is over.
void ClearErrorDetail();
// "FILE:LINE: WHAT" (or the part known) in UTF-8 for the box being shown; empty when nothing is known.
std::string DescribeErrorDetail();
// The last file that a read could not find or open (UTF-8 words), or "" after a read that
// succeeded; a load error box notes it.
void SetFileFailure(std::string what);
// The failure set last, "" when the last read succeeded.
const std::string& GetFileFailure();
// Notes the file failure, if any, for the load error box that follows.
void NoteFileFailure();

// A script file as a game maker names it in a place: its relative path in UTF-8, with "/".
std::string ErrorPlaceName(const CFilePath& path);

// While it lives, ErrorPlaceName names files from this folder (UTF-8, "/" between folders) as
// the game maker gave it: a checker given a file outside any game names it and the files it
// reads as the command line gave them, not from the folder that stands for the game's.
class CPlaceNameFolderScope {
 public:
  explicit CPlaceNameFolderScope(std::string folder);
  ~CPlaceNameFolderScope();
  CPlaceNameFolderScope(const CPlaceNameFolderScope&) = delete;
  CPlaceNameFolderScope& operator=(const CPlaceNameFolderScope&) = delete;

 private:
  std::string m_previous;
};

// A Shift_JIS word of a script as a note quotes it: in UTF-8 between double quotes.
std::string QuoteForDetail(const std::string& sjis);
// A token a reader found (its kind or reading status and its text) as a refusal names it:
// quoted, or the end of the file.
std::string DescribeToken(int kind, const std::string& text);

}  // namespace kvq
