#include "platform/desktop_associations.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace kvq {
namespace {

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An XDG folder variable: its value when absolute, else the default below HOME.
std::string HomeFolder(const char* variable, const char* belowHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + belowHome;
}

std::vector<std::string> FolderList(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::istringstream list(value != nullptr && value[0] != '\0' ? value : fallback);
  std::vector<std::string> folders;
  for (std::string folder; std::getline(list, folder, ':');) {
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
  }
  return folders;
}

// The data folders, the user's first.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders{HomeFolder("XDG_DATA_HOME", "/.local/share")};
  for (std::string& folder : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.push_back(folder);
  return folders;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// A key's value in one group of a desktop-style file; nothing when absent.
std::optional<std::string> ReadGroupValue(const std::string& path, const std::string& group, const std::string& key) {
  std::ifstream file(path);
  bool inGroup = false;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    const size_t equals = line.find('=');
    if (!inGroup || equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != key) continue;
    const size_t start = line.find_first_not_of(' ', equals + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return std::nullopt;
}

// Where an installed desktop entry lies; empty when it is not installed. A
// desktop id is a file name that ends in ".desktop": any other file in the
// folders is not an entry, whatever a list names.
std::string FindDesktopEntry(const std::string& desktopId) {
  constexpr std::string_view kSuffix = ".desktop";
  if (desktopId.find('/') != std::string::npos || desktopId.size() <= kSuffix.size() ||
      desktopId.compare(desktopId.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return {};
  }
  for (const std::string& folder : DataFolders()) {
    const std::string path = folder + "/applications/" + desktopId;
    if (IsFile(path)) return path;
  }
  return {};
}

// The first installed entry of a list such as "a.desktop;b.desktop;".
std::string FirstInstalled(const std::string& list) {
  for (const std::string& id : Split(list, ';')) {
    if (!FindDesktopEntry(id).empty()) return id;
  }
  return {};
}

// The mimeapps.list files of a scope, the first to answer winning; desktop
// specific lists (of XDG_CURRENT_DESKTOP) before the general ones.
std::vector<std::string> MimeAppsLists(AssociationScope scope) {
  std::vector<std::string> folders;
  if (scope == AssociationScope::kUser) {
    folders = {HomeFolder("XDG_CONFIG_HOME", "/.config"), HomeFolder("XDG_DATA_HOME", "/.local/share") + "/applications"};
  } else {
    folders = FolderList("XDG_CONFIG_DIRS", "/etc/xdg");
    for (const std::string& data : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
      folders.push_back(data + "/applications");
    }
  }
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  std::vector<std::string> lists;
  for (const std::string& folder : folders) {
    for (std::string desktop : Split(desktops != nullptr ? desktops : "", ':')) {
      for (char& c : desktop) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    }
    lists.push_back(folder + "/mimeapps.list");
  }
  return lists;
}

struct CGlobMatch {
  int weight = -1;
  size_t length = 0;
  std::string type;
};

// One line of globs2, "weight:type:pattern[:flags]"; a heavier, then a longer pattern wins.
void MatchGlobLine(const std::string& line, const std::string& fileName, CGlobMatch& best) {
  if (line.empty() || line[0] == '#') return;
  const std::vector<std::string> fields = Split(line, ':');
  if (fields.size() < 3) return;
  const int weight = std::atoi(fields[0].c_str());
  const bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
  if (fnmatch(fields[2].c_str(), fileName.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) != 0) return;
  if (weight > best.weight || (weight == best.weight && fields[2].size() > best.length)) {
    best = CGlobMatch{weight, fields[2].size(), fields[1]};
  }
}

bool IsFieldCode(const std::string& argument, const char* codes) {
  return argument.size() == 2 && argument[0] == '%' && std::string(codes).find(argument[1]) != std::string::npos;
}

// The value-level escapes of a desktop entry (\s \n \t \r \\).
std::string UnescapeValue(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char next = value[++i];
    text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return text;
}

// Splits an Exec line at blanks outside double quotes; inside them a
// backslash keeps the next character. Nothing when a quote stays open.
std::optional<std::vector<std::string>> SplitExec(const std::string& exec) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool started = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = started = true;
    } else if (c == ' ' || c == '\t') {
      if (started) arguments.push_back(current);
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (quoted) return std::nullopt;
  if (started) arguments.push_back(current);
  return arguments;
}

// A field code within an argument: %% stays a percent sign, others go.
std::string DropFieldCodes(const std::string& argument) {
  std::string text;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] != '%') {
      text += argument[i];
    } else if (i + 1 < argument.size() && argument[++i] == '%') {
      text += '%';
    }
  }
  return text;
}

}  // namespace

std::string FindMimeTypeOfName(const std::string& fileName) {
  CGlobMatch best;
  for (const std::string& folder : DataFolders()) {
    std::ifstream globs(folder + "/mime/globs2");
    for (std::string line; std::getline(globs, line);) MatchGlobLine(line, fileName, best);
  }
  return best.type;
}

std::string FindDefaultApplication(const std::string& mimeType, AssociationScope scope) {
  if (mimeType.empty()) return {};
  for (const std::string& list : MimeAppsLists(scope)) {
    const auto entries = ReadGroupValue(list, "Default Applications", mimeType);
    if (!entries) continue;
    const std::string installed = FirstInstalled(*entries);
    if (!installed.empty()) return installed;
  }
  if (scope == AssociationScope::kUser) return {};
  // The registrations the installed applications made (update-desktop-database).
  for (const std::string& folder : DataFolders()) {
    const auto entries = ReadGroupValue(folder + "/applications/mimeinfo.cache", "MIME Cache", mimeType);
    const std::string installed = entries ? FirstInstalled(*entries) : std::string();
    if (!installed.empty()) return installed;
  }
  return {};
}

std::optional<std::string> ReadDesktopEntryExec(const std::string& desktopId) {
  const std::string path = FindDesktopEntry(desktopId);
  if (path.empty()) return std::nullopt;
  const auto exec = ReadGroupValue(path, "Desktop Entry", "Exec");
  if (!exec || exec->empty()) return std::nullopt;
  return UnescapeValue(*exec);
}

std::optional<std::vector<std::string>> ExpandDesktopExec(const std::string& exec, const std::string& arguments,
                                                          const std::string& file) {
  const auto split = SplitExec(exec);
  // The program itself must be named by the line, never by a field code or an empty word.
  if (!split || split->empty() || split->front().empty() || split->front().find('%') != std::string::npos)
    return std::nullopt;
  std::vector<std::string> expanded;
  bool fileGiven = false;
  const auto giveFile = [&] {
    if (!arguments.empty()) expanded.push_back(arguments);
    expanded.push_back(file);
    fileGiven = true;
  };
  for (const std::string& argument : *split) {
    if (IsFieldCode(argument, "fFuU")) {
      if (!fileGiven) giveFile();
    } else if (argument.find('%') == std::string::npos) {
      expanded.push_back(argument);
    } else if (const std::string kept = DropFieldCodes(argument); !kept.empty()) {
      expanded.push_back(kept);
    }
  }
  if (!fileGiven) giveFile();
  return expanded;
}

}  // namespace kvq
