#pragma once

#include <optional>
#include <string>

// The boundary between the engine's Shift_JIS paths and the file system.
//
// Inside the engine every full path begins with kBaseRootToken, which stands
// for the system base directory (the program's folder, UTF-8). That folder is
// never run through the Shift_JIS scanners: it is joined only here, when the
// operating system is called. Drive letters and network ("\\") prefixes have
// no meaning on this system and are refused.
namespace kvq {

// The engine's name for the system base directory; a full path reads "<game>:\bg\a.png".
inline constexpr const char* kBaseRootToken = "<game>:";

// The running program's file (readlink of /proc/self/exe), UTF-8; false when it cannot be read.
// A file deleted while the program runs reads as its old path with " (deleted)" after it.
bool ReadProgramFileSystemPath(std::string& utf8Path, int& systemError);

// True when a file (anything but a folder) exists at the path (UTF-8).
bool IsExistingSystemFile(const std::string& utf8Path);

// The folder that kBaseRootToken stands for, UTF-8, ending in "/". It is the
// program's folder until SetSystemBaseDirectory says otherwise (tests, tools).
std::string GetSystemBaseDirectory();
void SetSystemBaseDirectory(const std::string& utf8Directory);

// The folder that the base root's "UserData" folder (in any case) stands for,
// UTF-8. Empty, the default, keeps it in the base directory; a runner that
// checks a game from the same state each time keeps the player's files elsewhere.
void SetUserDataDirectory(const std::string& utf8Directory);

// True when the folder holds a game archive: a file whose name ends in ".dat" in any case.
bool FolderHoldsArchives(const std::string& utf8Directory);

// The file-system path of an engine full path (Shift_JIS, "\" separators),
// without looking at the disk; nothing when the path is not under the base root.
std::optional<std::string> ToSystemPath(const std::string& fullPath);

// ToSystemPath, then every existing component matched without regard to the
// case of ASCII letters (Windows data names its files in any case). Components
// that do not exist yet (a file about to be created) are kept as written.
std::optional<std::string> ResolveSystemPath(const std::string& fullPath);

}  // namespace kvq
