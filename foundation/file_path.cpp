/*
 * Turns path strings into absolute, relative, normalized and joined forms, and keeps the base
 * directory they are measured from. A CFilePath holds its text in a Body shared by its copies; the
 * full path is made from the raw one, and the lower-case and relative forms from the full one,
 * each when first asked for. The base directory is a global under a mutex: if it is still empty
 * when needed, it is derived from the program file, which is located once. A base set later does
 * not alter the forms a Body already keeps, so it has to be set before paths are resolved.
 */
#include "foundation/file_path.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/program_file.h"
#include "foundation/shift_jis.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"

namespace kvq {
namespace {

constexpr int kFilePathFile = 10110;

// Guards g_baseDirectory. A std::mutex is not recursive, so code holding it must not call
// SetBaseDirectory or GetBaseDirectory.
std::mutex g_baseMutex;
std::string g_baseDirectory;

int Length(const std::string& s) { return static_cast<int>(s.size()); }

bool IsLeadAt(const std::string& s, int pos) { return IsLeadByteChar(static_cast<unsigned char>(s[pos])); }

// Position after the character at pos (a lead byte at the very end stands alone).
int NextCharacter(const std::string& s, int pos) { return IsLeadAt(s, pos) && pos + 1 < Length(s) ? pos + 2 : pos + 1; }

// Compares only the first byte of each character: in the bytes 83 5C, one double-byte character,
// the 5C is stepped over and not taken for a backslash. Both from and to must be single-byte
// characters.
void ReplaceSingleByte(std::string& s, char from, char to) {
  for (int pos = 0; pos < Length(s); pos = NextCharacter(s, pos)) {
    if (s[pos] == from) s[pos] = to;
  }
}

int FindLastSeparator(const std::string& s) { return std::max(FindLastChar(s, '\\'), FindLastChar(s, '/')); }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the drive that begins the path: a letter and ':', or the engine's own root; 0
// for none. A ':' anywhere else belongs to a name.
int DriveLength(const std::string& s) {
  if (StartsWith(s, kBaseRootToken)) return static_cast<int>(std::string_view(kBaseRootToken).size());
  return s.size() >= 2 && IsAsciiLetter(s[0]) && s[1] == ':' ? 2 : 0;
}

std::string Lowered(std::string s) {
  ToLowerPath(s);
  return s;
}

// Counts the folder levels left in a path that ends in a separator; pos must be the start of a
// character, or the scan would fall out of step.
int CountBackslashesFrom(const std::string& s, int pos) {
  int count = 0;
  for (; pos < Length(s); pos = NextCharacter(s, pos)) count += s[pos] == '\\';
  return count;
}

// The prefix that NormalizePath keeps, and how many names after it may never be removed.
struct PathPrefix {
  // What the result begins with, its separator included, so that names can be joined straight onto
  // it.
  std::string text;
  std::string rest;
  // For "\\server\share" this is 2, so ".." cannot climb out of the share.
  size_t protectedNames = 0;
  bool absolute = false;
};

PathPrefix SplitPrefix(const std::string& p) {
  // Tested before the single backslash, which would match this prefix too. "\\srv\share\..\x"
  // becomes "\\srv\share\x", as the two protected names stay.
  if (StartsWith(p, "\\\\")) return {"\\\\", p.substr(2), 2, true};
  if (StartsWith(p, "\\")) return {"\\", p.substr(1), 0, true};
  const int drive = DriveLength(p);
  // The added backslash makes "C:a" and "C:\a" alike; one that already begins the rest is skipped
  // by NormalizedNames.
  if (drive > 0) return {p.substr(0, drive) + "\\", p.substr(drive), 0, true};
  return {"", p, 0, false};
}

// Removes the last name if there is one to remove. Otherwise an absolute path stays at its root,
// while a relative one records the "..", so "..\..\a" keeps both steps.
void StepToParent(std::vector<std::string>& names, const PathPrefix& prefix) {
  if (names.size() > prefix.protectedNames && names.back() != "..") {
    names.pop_back();
  } else if (!prefix.absolute) {
    names.push_back("..");
  }
}

// Splits the rest into names and resolves dots on the way: "a\.\..\b\\c" gives b and c. Repeated
// backslashes count as one, since each is merely skipped.
std::vector<std::string> NormalizedNames(const PathPrefix& prefix) {
  const std::string& rest = prefix.rest;
  std::vector<std::string> names;
  int pos = 0;
  while (pos < Length(rest)) {
    if (rest[pos] == '\\') {
      ++pos;
    } else if (rest[pos] == '.') {
      if (pos + 1 == Length(rest)) break;
      if (rest[pos + 1] == '.') {
        StepToParent(names, prefix);
        pos += 2;
      } else {
        ++pos;  // a lone dot, also the one that begins a name
      }
    } else {
      int end = FindCharFrom(rest, pos, '\\');
      if (end < 0) end = Length(rest);
      names.push_back(rest.substr(pos, end - pos));
      pos = end;
    }
  }
  return names;
}

}  // namespace

// The shared state behind the handles. The raw text is const, so another path means another Body,
// and handles that share the old one are not affected.
struct CFilePath::Body {
  explicit Body(std::string path) : raw(std::move(path)) {}
  const std::string raw;
  // This and the next two are caches in which empty means not computed yet; an empty raw path
  // stays empty and is simply worked out again.
  std::string full;
  std::string lowerFull;
  std::string relative;
};

CFilePath::CFilePath() : m_body(std::make_shared<Body>(std::string())) {}

CFilePath::CFilePath(const char* path) : m_body(std::make_shared<Body>(path != nullptr ? path : "")) {}

CFilePath::CFilePath(const std::string& path) : m_body(std::make_shared<Body>(path)) {}

CFilePath::~CFilePath() = default;

const std::string& CFilePath::GetRawPath() const { return m_body->raw; }

// The reference points into the Body and stays valid only while some handle still shares it.
const std::string& CFilePath::GetFullPath() const {
  if (m_body->full.empty()) m_body->full = MakeAbsolutePath(m_body->raw);
  return m_body->full;
}

const std::string& CFilePath::GetLowerFullPath() const {
  if (m_body->lowerFull.empty()) m_body->lowerFull = Lowered(GetFullPath());
  return m_body->lowerFull;
}

std::string CFilePath::GetRelativePath() const {
  if (m_body->relative.empty()) m_body->relative = MakeRelativePath(GetFullPath());
  return m_body->relative;
}

// Falls back to the engine's own full path when there is no system path for it.
std::string CFilePath::GetDisplayPath() const {
  const auto systemPath = ToSystemPath(GetFullPath());
  return systemPath ? Utf8ToSjis(*systemPath) : GetFullPath();
}

std::string CFilePath::GetFileName() const { return GetPathFileName(GetFullPath()); }

std::string CFilePath::GetDirectory() const { return GetPathDirectory(GetFullPath()); }

std::string CFilePath::GetBaseName() const { return GetPathBaseName(GetFullPath()); }

std::string CFilePath::GetFileExtension() const { return GetPathExtension(GetFullPath()); }

// Handles on one Body are equal without computing anything. Otherwise "a/B" equals "A\b", but
// "x\..\a" does not equal "a", because the full path keeps its dots.
bool CFilePath::Equals(const CFilePath& other) const {
  return m_body == other.m_body || GetLowerFullPath() == other.GetLowerFullPath();
}

// The text is stored relative to the base directory, so after reading it resolves against the base
// in force then, which may be another folder.
void CFilePath::Serialize(CSerialStream& stream) {
  if (stream.IsWriting()) {
    std::string relative = GetRelativePath();
    stream.TransferString(relative);
  } else {
    std::string raw;
    stream.TransferString(raw);
    m_body = std::make_shared<Body>(raw);
  }
}

void ShowSaveError(int fileCode, int line, uint32_t systemError, const CFilePath& file) {
  ShowSaveErrorForPath(fileCode, line, systemError, file.GetDisplayPath());
}

// Changes ASCII letters only. A trail byte in the range A to Z, such as the 41 in 83 41, belongs
// to its character and is kept.
void ToLowerPath(std::string& s) {
  for (int pos = 0; pos < Length(s); pos = NextCharacter(s, pos)) {
    if (s[pos] >= 'A' && s[pos] <= 'Z') s[pos] = static_cast<char>(s[pos] - 'A' + 'a');
  }
}

void ToBackslashes(std::string& s) { ReplaceSingleByte(s, '/', '\\'); }

void ToForwardSlashes(std::string& s) { ReplaceSingleByte(s, '\\', '/'); }

// The result has no separator at its end: "a\b\c.txt" gives "a\b". A path without a separator
// comes back whole, not empty.
std::string GetPathDirectory(const std::string& s) {
  const int separator = FindLastSeparator(s);
  return separator < 0 ? s : s.substr(0, separator);
}

std::string GetPathFileName(const std::string& s) {
  const int separator = FindLastSeparator(s);
  return separator < 0 ? s : s.substr(separator + 1);
}

std::string GetPathDrive(const std::string& s) { return s.substr(0, DriveLength(s)); }

// Looks for the last dot in the whole string, so "a.b\c" gives "a"; GetPathBaseName therefore cuts
// the folder off first.
std::string StripPathExtension(const std::string& s) {
  const int dot = FindLastChar(s, '.');
  return dot < 0 ? s : s.substr(0, dot);
}

std::string GetPathBaseName(const std::string& s) { return StripPathExtension(GetPathFileName(s)); }

// Gives the extension in lower case without its dot: "dir.x\Name.TXT" gives "txt", and
// "dir.x\Name" gives an empty string.
std::string GetPathExtension(const std::string& s) {
  const std::string name = GetPathFileName(s);
  const int dot = FindLastChar(name, '.');
  return dot < 0 ? std::string() : Lowered(name.substr(dot + 1));
}

// Completes a path without resolving dots. With the base "C:\game\", "cg/a" becomes
// "C:\game\cg\a", "\a" becomes "C:\a" and "D:a" becomes "D:\a"; network paths and the empty path
// only have their slashes turned.
std::string MakeAbsolutePath(const std::string& s) {
  std::string p = s;
  ToBackslashes(p);
  if (p.empty() || StartsWith(p, "\\\\")) return p;
  if (StartsWith(p, "\\")) return GetPathDrive(GetBaseDirectory()) + p;
  const int drive = DriveLength(p);
  if (drive == 0) return GetBaseDirectory() + p;
  if (drive == Length(p)) return p + "\\";
  // One character at an iterator: GCC 12 at -O3 takes the C-string insert for an overlapping copy.
  if (p[drive] != '\\') p.insert(p.begin() + drive, '\\');
  return p;
}

// Works on lower-case copies, so the result is in lower case. With the base "c:\game\",
// "c:\game\cg\a" gives "cg\a", and "c:\data\x" shares only "c:\" and gives "..\data\x".
std::string MakeRelativePath(const std::string& s) {
  const std::string base = Lowered(GetBaseDirectory());
  const std::string full = Lowered(MakeAbsolutePath(s));
  const int shorter = std::min(Length(base), Length(full));
  int pos = 0;
  int sharedBackslashes = 0;
  int lastShared = -1;
  while (pos < shorter) {
    const int next = NextCharacter(full, pos);
    // Compares whole characters, so that a shared lead byte with different trail bytes does not
    // count as a match.
    if (next > shorter || base.compare(pos, next - pos, full, pos, next - pos) != 0) break;
    if (full[pos] == '\\') {
      ++sharedBackslashes;
      lastShared = pos;
    }
    pos = next;
  }
  // Not even the root is shared, as with two drives, so no chain of "..\" leads there.
  if (sharedBackslashes == 0) return full;
  // Server and share together make four backslashes. "\\srv\a\x" against the base "\\srv\b\"
  // shares three and stays whole.
  if (StartsWith(full, "\\\\") && pos >= 2 && lastShared > 1 && sharedBackslashes < 4) return full;
  std::string relative;
  // Each backslash left in the base is one folder to climb out of.
  for (int up = CountBackslashesFrom(base, pos); up > 0; --up) relative += "..\\";
  return relative + full.substr(lastShared + 1);
}

std::string NormalizePath(const std::string& s) {
  std::string p = s;
  ToBackslashes(p);
  if (p.empty()) return p;
  const bool endsWithSeparator = LastCharacter(p) == "\\";
  const PathPrefix prefix = SplitPrefix(p);
  const std::vector<std::string> names = NormalizedNames(prefix);
  std::string result = prefix.text + JoinStrings("\\", names);
  // A relative path whose names all cancel names the base itself: empty, not the root "\".
  const bool namesBase = !prefix.absolute && names.empty();
  if (endsWithSeparator && !namesBase && LastCharacter(result) != "\\") result += "\\";
  return result;
}

// An empty base or a path that stands by itself gives the path back without normalizing it.
std::string CombinePath(const std::string& base, const std::string& s) {
  std::string p = s;
  ToBackslashes(p);
  if (base.empty()) return p;
  if (p.empty()) return p;
  // The last test looks at s before its slashes were turned: "\x" stands by itself, while "/x" is
  // joined below the base.
  if (StartsWith(p, "\\\\") || DriveLength(p) > 0 || StartsWith(s, "\\")) return p;
  std::string joined = base;
  if (LastCharacter(joined) != "\\") joined += "\\";
  return NormalizePath(joined + p);
}

// Keeps a separator at the end of the base, because MakeAbsolutePath appends names to it directly
// and MakeRelativePath counts its levels by backslashes.
void SetBaseDirectory(const std::string& directory) {
  const std::string last = LastCharacter(directory);
  std::lock_guard lock(g_baseMutex);
  g_baseDirectory = directory;
  if (last != "\\" && last != "/") g_baseDirectory += "\\";
}

std::string GetBaseDirectory() {
  {
    // This lock ends with its block, before SetBaseDirectory takes the same mutex; holding it
    // longer would deadlock.
    std::lock_guard lock(g_baseMutex);
    if (!g_baseDirectory.empty()) return g_baseDirectory;
  }
  SetBaseDirectory(GetProgramDirectory());
  std::lock_guard lock(g_baseMutex);
  return g_baseDirectory;
}

std::string GetProgramDirectory() {
  static const std::string directory = GetPathDirectory(LocateProgramFile()) + "\\";
  return directory;
}

std::string LocateProgramFile() {
  static const std::string located = [] {
    std::string program;
    int error = 0;
    if (!ReadProgramFileSystemPath(program, error)) {
      RaiseFatalError(kFilePathFile, 241, static_cast<uint32_t>(error), "FileI/O Error",
                      Utf8ToSjis("ファイル処理中に不正な処理を行いました"));
    }
    const std::string confirmed = ConfirmProgramFile(program);
    // A program file found elsewhere brings its folder with it.
    if (confirmed != program) SetSystemBaseDirectory(confirmed.substr(0, confirmed.rfind('/') + 1));
    program = confirmed;
    // Only the file's name is converted; its real folder is replaced by the root token, so
    // "/games/x/prog" becomes the token followed by "\prog".
    return std::string(kBaseRootToken) + "\\" + Utf8ToSjis(program.substr(program.rfind('/') + 1));
  }();
  return located;
}

}  // namespace kvq
