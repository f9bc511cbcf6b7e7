#pragma once

#include <string>
#include <vector>

// Starting programs and opening documents and web addresses. Every program is
// started with an argument vector (platform/process_spawner.h), never through
// a shell; text that does not fit the limits is refused whole, never cut.
namespace kvq {

// The longest command, its arguments joined by single blanks, in bytes.
inline constexpr size_t kMaxCommandLength = 511;

// Results of RunProgram.
inline constexpr int kRunStarted = 0;
inline constexpr int kRunFailed = 1;

// Results of the association lookups and of OpenWithAssociatedProgram.
inline constexpr int kAssociationKeyNotOpened = 11;     // no file type for the extension
inline constexpr int kAssociationValueNotRead = 12;     // no default application for the type
inline constexpr int kAssociationCommandNotFound = 21;  // the application's entry has no program line
inline constexpr int kNoAssociatedProgram = -1;
inline constexpr int kBrokenOpenCommand = 3;  // the program line cannot be read (an open quote)

// arguments[0] is the program, looked up in PATH; the rest are handed to it
// one by one, each whole. Shift_JIS. kRunStarted, or kRunFailed when the
// command is empty or too long or the program cannot be started. With wait,
// returns when the program has ended.
int RunProgram(const std::vector<std::string>& arguments, bool wait);

// Opens an http or https address, or an existing document (an engine path,
// relative ones from the base directory), with the desktop's program for it
// (xdg-open). Shift_JIS. True when it failed: another kind of address, an
// address with blanks, control or non-ASCII bytes, a path the file calls
// cannot reach or of no existing file, a command too long, or no xdg-open.
bool OpenDocument(const std::string& pathOrAddress);

// The program line (a desktop entry's Exec) of the default application for
// files of an extension (without its dot): the user's own choice, or the
// system's and the installed applications' registration
// (platform/desktop_associations.h). 0 with the line in command, or one of the
// lookup results above with command left alone.
int GetOpenCommandFromFileExts(const std::string& extension, std::string& command);
int GetOpenCommandFromClasses(const std::string& extension, std::string& command);

// Starts the default application of the file's type, the user's choice first,
// with arguments (one argument, when not empty) and then the file, in place of
// the program line's file code; never through a shell. kRunStarted or
// kRunFailed; kNoAssociatedProgram when no application is associated (callers
// take their fallback); kBrokenOpenCommand for a program line that cannot be read.
int OpenWithAssociatedProgram(const std::string& file, const std::string& arguments);

}  // namespace kvq
