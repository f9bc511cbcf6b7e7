/*
 * Keeps, for each thread, what is known about the cause of the next error box: where reading
 * stands, which subject is being handled, what was refused and which file failed to load. Scope
 * objects set the place, subject and folder and put the former ones back when they end, so they
 * must end in the reverse order of their creation. NoteErrorDetail stores the first refusal,
 * DescribeErrorDetail joins it to the place while the box is up, and ClearErrorDetail drops it
 * afterwards. The file failure outlives the box, until SetFileFailure replaces it.
 */
#include "foundation/error_detail.h"

#include <utility>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/token_source.h"
#include "platform/sjis_utf8.h"

namespace kvq {

namespace {

// Each thread its own: boxes are shown on the main thread, and a note made elsewhere stays there.
thread_local const IErrorPlace* g_place = nullptr;
thread_local std::string g_what;
// A stack with the innermost subject at the back; only that one is asked for its words.
thread_local std::vector<std::function<std::string()>> g_subjects;
thread_local std::string g_fileFailure;
thread_local std::string g_placeFolder;
// A counter that CSourceLine copies when it is built; a stored value that differs marks a place
// from an earlier entry.
thread_local uint64_t g_flowEntry = 0;

// "FILE:LINE", or the file alone when no line is known.
std::string PlaceWords(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

}  // namespace

CSourceLine::CSourceLine(std::string file, int line) : m_file(std::move(file)), m_line(line), m_flowEntry(g_flowEntry) {}

bool CSourceLine::IsOfEarlierFlowEntry() const { return m_flowEntry != g_flowEntry; }

void BeginFlowEntryPlaces() { ++g_flowEntry; }

bool CSourceLine::GetErrorPlace(std::string& file, int& line) const {
  file = m_file;
  line = m_line;
  return true;
}

// The name is worked out once here, but the reader is only borrowed and must outlive this place,
// as its line is asked for at each report.
CReadingPlace::CReadingPlace(const CFilePath& path, const CTokenSource* reader)
    : m_file(ErrorPlaceName(path)), m_reader(reader) {}

bool CReadingPlace::GetErrorPlace(std::string& file, int& line) const {
  file = m_file;
  line = m_reader ? m_reader->GetLine() : 0;
  return true;
}

// Keeps the address of place, not a copy, so place must outlive the scope.
CErrorPlaceScope::CErrorPlaceScope(const IErrorPlace& place) : m_previous(g_place) { g_place = &place; }

CErrorPlaceScope::~CErrorPlaceScope() { g_place = m_previous; }

CErrorSubjectScope::CErrorSubjectScope(std::function<std::string()> describe) {
  g_subjects.push_back(std::move(describe));
}

CErrorSubjectScope::~CErrorSubjectScope() { g_subjects.pop_back(); }

// Only the innermost place is asked; if it answers false, the outer ones are not tried.
bool GetCurrentErrorPlace(std::string& file, int& line) {
  return g_place != nullptr && g_place->GetErrorPlace(file, line);
}

// Copies the file and line, so the result stays usable after the reader and its scope are gone. It
// is stamped with the flow entry current now.
std::optional<CSourceLine> CurrentSourceLine() {
  std::string file;
  int line = 0;
  if (!GetCurrentErrorPlace(file, line)) return std::nullopt;
  return CSourceLine(std::move(file), line);
}

std::string DescribeSourceLine(const CSourceLine& place) {
  std::string file;
  int line = 0;
  place.GetErrorPlace(file, line);
  return PlaceWords(file, line);
}

void NoteErrorDetail(const std::string& what) {
  if (!g_what.empty()) return;
  // The subject's words are fetched now, while its scope is alive, and stored as text.
  g_what = g_subjects.empty() ? what : g_subjects.back()() + ": " + what;
}

void ClearErrorDetail() { g_what.clear(); }

std::string DescribeErrorDetail() {
  std::string file;
  int line = 0;
  std::string place;
  if (GetCurrentErrorPlace(file, line)) place = PlaceWords(file, line);
  // With a subject but no note, the subject alone is reported as refused, so the box still says
  // something of the cause.
  const std::string what = g_what.empty() && !g_subjects.empty() ? g_subjects.back()() + " was refused" : g_what;
  if (place.empty()) return what;
  return what.empty() ? place : place + ": " + what;
}

void SetFileFailure(std::string what) { g_fileFailure = std::move(what); }

const std::string& GetFileFailure() { return g_fileFailure; }

void NoteFileFailure() {
  // A note already made is kept, because NoteErrorDetail ignores later ones.
  if (!g_fileFailure.empty()) NoteErrorDetail(g_fileFailure);
}

std::string QuoteForDetail(const std::string& sjis) { return "\"" + SjisToUtf8(sjis) + "\""; }

// Kind may be a reading status or a token kind; one without a case here is shown as its quoted
// text.
std::string DescribeToken(int kind, const std::string& text) {
  switch (kind) {
    case kReadEndOfText:
      return "the end of the file";
    case kReadBadLiteral:
      return "a quoted text broken by a tab or a line break";
    case kReadNoMatch:
      return "a token that cannot be read (a quote that is never closed?)";
    case kTokenString:
      return "the text " + QuoteForDetail(text);
    default:
      return QuoteForDetail(text);
  }
}

// A relative name ("../b.txt") under a folder given as it was ("src/sc"), its ".." steps taken.
std::string UnderFolder(std::string folder, std::string name) {
  // "../b.txt" under "src/sc" drops "sc" and gives "src/b.txt". Steps beyond the top remain:
  // "../../b.txt" under "src" gives "../b.txt". A folder that itself ends in ".." cannot be
  // shortened, so the name is simply appended.
  while (name.starts_with("../") && !folder.empty() && !folder.ends_with("..")) {
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    name = name.substr(3);
  }
  return folder.empty() ? name : folder + "/" + name;
}

std::string ErrorPlaceName(const CFilePath& path) {
  std::string sjis = path.GetRelativePath();
  // The relative path comes lowered: the same tail of the full path keeps the game maker's case,
  // after the ".." steps that lead out of the base folder.
  size_t up = 0;
  while (sjis.compare(up, 3, "..\\") == 0) up += 3;
  const std::string& full = path.GetFullPath();
  // For "..\a\b.txt" up is 3, so the last 7 characters of the full path replace "a\b.txt". If the
  // full path is shorter than that tail, the lowered name stays.
  if (sjis.size() - up <= full.size()) sjis = sjis.substr(0, up) + full.substr(full.size() - (sjis.size() - up));
  ToForwardSlashes(sjis);
  const std::string name = SjisToUtf8(sjis);
  return g_placeFolder.empty() ? name : UnderFolder(g_placeFolder, name);
}

// The former folder is moved into the scope before the new one is set, and the destructor moves it
// back, so nested scopes restore each other.
CPlaceNameFolderScope::CPlaceNameFolderScope(std::string folder) : m_previous(std::move(g_placeFolder)) {
  g_placeFolder = std::move(folder);
}

CPlaceNameFolderScope::~CPlaceNameFolderScope() { g_placeFolder = std::move(m_previous); }

}  // namespace kvq
