#include "platform/system_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

std::mutex g_baseMutex;
std::string g_baseDirectory;  // empty: not yet taken from the program's folder
std::string g_userDataDirectory;  // empty: UserData lies in the base directory

std::string WithTrailingSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory;
}

std::string ProgramFolder() {
  std::string program;
  int error = 0;
  if (!ReadProgramFileSystemPath(program, error)) return "./";
  return program.substr(0, program.rfind('/') + 1);
}

// The components below the base root, converted to UTF-8; nothing when the
// path lies elsewhere (a drive letter, a network name, a rootless "\x").
std::optional<std::vector<std::string>> SplitBelowRoot(const std::string& fullPath) {
  const size_t tokenLength = std::strlen(kBaseRootToken);
  if (fullPath.compare(0, tokenLength, kBaseRootToken) != 0) return std::nullopt;
  if (fullPath.find('\0') != std::string::npos) return std::nullopt;
  // CP932 maps the byte 0x5C to the backslash, and a trail byte 0x5C converts
  // together with its lead byte, so after conversion every "\" is a separator.
  std::string rest = SjisToUtf8(std::string_view(fullPath).substr(tokenLength));
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string name = rest.substr(start, end - start);
    if (!name.empty() && name != ".") components.push_back(std::move(name));
    start = end + 1;
  }
  return components;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The entry of directory whose name equals name but for the case of ASCII
// letters; the smallest such name when several do, so that the choice is stable.
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (EqualsIgnoringAsciiCase(name, entry->d_name) && (!found || *found > entry->d_name)) found = entry->d_name;
  }
  closedir(dir);
  return found;
}

std::string Join(std::string directory, const std::string& name) {
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory + name;
}

// The folder a path's components start from, and how many of them it already stands for.
std::pair<std::string, size_t> PathStart(const std::vector<std::string>& components) {
  {
    std::lock_guard lock(g_baseMutex);
    if (!g_userDataDirectory.empty() && !components.empty() && EqualsIgnoringAsciiCase(components[0], "UserData")) {
      return {g_userDataDirectory, 1};
    }
  }
  return {GetSystemBaseDirectory(), 0};
}

}  // namespace

bool ReadProgramFileSystemPath(std::string& utf8Path, int& systemError) {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
    systemError = length < 0 ? errno : ENAMETOOLONG;
    return false;
  }
  utf8Path.assign(buffer.data(), static_cast<size_t>(length));
  systemError = 0;
  return true;
}

bool IsExistingSystemFile(const std::string& utf8Path) {
  struct stat info;
  return stat(utf8Path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string GetSystemBaseDirectory() {
  std::lock_guard lock(g_baseMutex);
  if (g_baseDirectory.empty()) g_baseDirectory = ProgramFolder();
  return g_baseDirectory;
}

void SetSystemBaseDirectory(const std::string& utf8Directory) {
  std::lock_guard lock(g_baseMutex);
  g_baseDirectory = WithTrailingSlash(utf8Directory);
}

void SetUserDataDirectory(const std::string& utf8Directory) {
  std::lock_guard lock(g_baseMutex);
  g_userDataDirectory = utf8Directory.empty() ? std::string() : WithTrailingSlash(utf8Directory);
}

bool FolderHoldsArchives(const std::string& utf8Directory) {
  DIR* dir = opendir(utf8Directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info;
    if (name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".dat") &&
        stat(Join(utf8Directory, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::optional<std::string> ToSystemPath(const std::string& fullPath) {
  const auto components = SplitBelowRoot(fullPath);
  if (!components) return std::nullopt;
  auto [path, first] = PathStart(*components);
  for (size_t i = first; i < components->size(); ++i) path = Join(path, (*components)[i]);
  return path;
}

std::optional<std::string> ResolveSystemPath(const std::string& fullPath) {
  const auto components = SplitBelowRoot(fullPath);
  if (!components) return std::nullopt;
  auto [path, first] = PathStart(*components);
  bool resolving = true;
  for (size_t i = first; i < components->size(); ++i) {
    const std::string& name = (*components)[i];
    std::string exact = Join(path, name);
    if (resolving && name != ".." && !Exists(exact)) {
      if (auto match = FindEntryIgnoringCase(path, name)) {
        exact = Join(path, *match);
      } else {
        resolving = false;  // nothing below a missing folder can exist either
      }
    }
    path = std::move(exact);
  }
  return path;
}

}  // namespace kvq
