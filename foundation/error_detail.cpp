#include "foundation/error_detail.h"

#include <vector>

#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"

namespace kvq {

namespace {

// Each thread its own: boxes are shown on the main thread, and a note made elsewhere stays there.
thread_local const IErrorPlace* g_place = nullptr;
thread_local std::string g_what;
thread_local std::vector<std::function<std::string()>> g_subjects;
thread_local std::string g_fileFailure;

}  // namespace

bool CSourceLine::GetErrorPlace(std::string& file, int& line) const {
  file = m_file;
  line = m_line;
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

void NoteErrorDetail(const std::string& what) {
  if (!g_what.empty()) return;
  g_what = g_subjects.empty() ? what : g_subjects.back()() + ": " + what;
}

void ClearErrorDetail() { g_what.clear(); }

std::string DescribeErrorDetail() {
  std::string file;
  int line = 0;
  std::string place;
  if (GetCurrentErrorPlace(file, line)) place = file + ":" + std::to_string(line);
  const std::string what = g_what.empty() && !g_subjects.empty() ? g_subjects.back()() + " was refused" : g_what;
  if (place.empty()) return what;
  return what.empty() ? place : place + ": " + what;
}

void SetFileFailure(std::string what) { g_fileFailure = std::move(what); }

void NoteFileFailure() {
  if (!g_fileFailure.empty()) NoteErrorDetail(g_fileFailure);
}

std::string QuoteForDetail(const std::string& sjis) { return "\"" + SjisToUtf8(sjis) + "\""; }

std::string ErrorPlaceName(const CFilePath& path) {
  std::string sjis = path.GetRelativePath();
  ToForwardSlashes(sjis);
  return SjisToUtf8(sjis);
}

}  // namespace kvq
