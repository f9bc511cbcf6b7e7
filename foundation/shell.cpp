#include "foundation/shell.h"

#include <string_view>

#include "foundation/file_path.h"
#include "platform/desktop_associations.h"
#include "platform/file_calls.h"
#include "platform/process_spawner.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"

namespace kvq {
namespace {

constexpr const char* kDesktopOpener = "xdg-open";

size_t CommandLength(const std::vector<std::string>& arguments) {
  size_t length = arguments.size() - 1;  // the blanks between arguments
  for (const std::string& argument : arguments) length += argument.size();
  return length;
}

// arguments are UTF-8.
bool Start(const std::vector<std::string>& arguments, bool wait) {
  if (arguments.empty() || arguments[0].empty() || CommandLength(arguments) > kMaxCommandLength) return false;
  return GetProcessSpawner().Spawn(arguments, wait);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of an address ("https" of "https://..."); empty when the text does not begin with one.
std::string_view GetScheme(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return {};
  size_t end = 1;
  while (end < text.size() && IsSchemeChar(text[end])) ++end;
  return end < text.size() && text[end] == ':' ? text.substr(0, end) : std::string_view{};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// A web address that reaches the opener as one argument: http or https, a
// host part, and only the visible ASCII characters an address may hold.
bool IsOpenableAddress(std::string_view address, std::string_view scheme) {
  if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) return false;
  const std::string_view rest = address.substr(scheme.size() + 1);
  if (rest.size() <= 2 || rest.substr(0, 2) != "//") return false;
  for (const char c : address) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// The system path of an existing document; empty when there is none.
std::string LocateDocument(const std::string& path) {
  const CFilePath file(path);
  if (GetFileAttributesForPath(file.GetFullPath()) == kInvalidFileAttributes) return {};
  return ResolveSystemPath(file.GetFullPath()).value_or(std::string());
}

// The Exec line (UTF-8) of the application the scope names for files of an
// extension: 0, or kAssociationKeyNotOpened without a type for the extension,
// kAssociationValueNotRead without a default application, kAssociationCommandNotFound
// when its desktop entry has no program line.
int FindOpenCommand(const std::string& extension, AssociationScope scope, std::string& exec) {
  const std::string type = extension.empty() ? std::string() : FindMimeTypeOfName("file." + SjisToUtf8(extension));
  if (type.empty()) return kAssociationKeyNotOpened;
  const std::string application = FindDefaultApplication(type, scope);
  if (application.empty()) return kAssociationValueNotRead;
  const auto line = ReadDesktopEntryExec(application);
  if (!line) return kAssociationCommandNotFound;
  exec = *line;
  return 0;
}

int GetOpenCommand(const std::string& extension, AssociationScope scope, std::string& command) {
  std::string exec;
  const int result = FindOpenCommand(extension, scope, exec);
  if (result == 0) command = Utf8ToSjis(exec);
  return result;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, bool wait) {
  std::vector<std::string> utf8Arguments;
  utf8Arguments.reserve(arguments.size());
  for (const std::string& argument : arguments) utf8Arguments.push_back(SjisToUtf8(argument));
  return Start(utf8Arguments, wait) ? kRunStarted : kRunFailed;
}

bool OpenDocument(const std::string& pathOrAddress) {
  if (pathOrAddress.empty()) return true;
  const std::string_view scheme = GetScheme(pathOrAddress);
  if (!scheme.empty()) {
    return !IsOpenableAddress(pathOrAddress, scheme) || !Start({kDesktopOpener, pathOrAddress}, false);
  }
  // An absolute system path: it cannot be taken for an option of the opener.
  const std::string document = LocateDocument(pathOrAddress);
  return document.empty() || !Start({kDesktopOpener, document}, false);
}

int GetOpenCommandFromFileExts(const std::string& extension, std::string& command) {
  return GetOpenCommand(extension, AssociationScope::kUser, command);
}

int GetOpenCommandFromClasses(const std::string& extension, std::string& command) {
  return GetOpenCommand(extension, AssociationScope::kSystem, command);
}

int OpenWithAssociatedProgram(const std::string& file, const std::string& arguments) {
  const std::string extension = GetPathExtension(file);
  std::string exec;
  if (FindOpenCommand(extension, AssociationScope::kUser, exec) != 0 &&
      FindOpenCommand(extension, AssociationScope::kSystem, exec) != 0) {
    return kNoAssociatedProgram;
  }
  // An existing document goes by its absolute path, which no program takes for an option.
  const std::string document = LocateDocument(file);
  const auto command = ExpandDesktopExec(exec, SjisToUtf8(arguments), document.empty() ? SjisToUtf8(file) : document);
  if (!command) return kBrokenOpenCommand;
  return Start(*command, false) ? kRunStarted : kRunFailed;
}

}  // namespace kvq
