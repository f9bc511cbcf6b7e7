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
thread_local std::vector<std::function<std::string()>> g_subjects;
thread_local std::string g_fileFailure;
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

CReadingPlace::CReadingPlace(const CFilePath& path, const CTokenSource* reader)
    : m_file(ErrorPlaceName(path)), m_reader(reader) {}

bool CReadingPlace::GetErrorPlace(std::string& file, int& line) const {
  file = m_file;
  line = m_reader ? m_reader->GetLine() : 0;
  return true;
}

CErrorPlaceScope::CErrorPlaceScope(const IErrorPlace& place) : m_previous(g_place) { g_place = &place; }

CErrorPlaceScope::~CErrorPlaceScope() { g_place = m_previous; }

CErrorSubjectScope::CErrorSubjectScope(std::function<std::string()> describe) {
  g_subjects.push_back(std::move(describe));
}

CErrorSubjectScope::~CErrorSubjectScope() { g_subjects.pop_back(); }

bool GetCurrentErrorPlace(std::string& file, int& line) {
  return g_place != nullptr && g_place->GetErrorPlace(file, line);
}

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
  g_what = g_subjects.empty() ? what : g_subjects.back()() + ": " + what;
}

void ClearErrorDetail() { g_what.clear(); }

std::string DescribeErrorDetail() {
  std::string file;
  int line = 0;
  std::string place;
  if (GetCurrentErrorPlace(file, line)) place = PlaceWords(file, line);
  const std::string what = g_what.empty() && !g_subjects.empty() ? g_subjects.back()() + " was refused" : g_what;
  if (place.empty()) return what;
  return what.empty() ? place : place + ": " + what;
}

void SetFileFailure(std::string what) { g_fileFailure = std::move(what); }

const std::string& GetFileFailure() { return g_fileFailure; }

void NoteFileFailure() {
  if (!g_fileFailure.empty()) NoteErrorDetail(g_fileFailure);
}

std::string QuoteForDetail(const std::string& sjis) { return "\"" + SjisToUtf8(sjis) + "\""; }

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

std::string ErrorPlaceName(const CFilePath& path) {
  std::string sjis = path.GetRelativePath();
  // The relative path comes lowered: the same tail of the full path keeps the game maker's case.
  const std::string& full = path.GetFullPath();
  if (sjis.size() <= full.size() && !sjis.starts_with("..")) sjis = full.substr(full.size() - sjis.size());
  ToForwardSlashes(sjis);
  return SjisToUtf8(sjis);
}

}  // namespace kvq
