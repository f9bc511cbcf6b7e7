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
inline constexpr int kAssociationKeyNotOpened = 11;
inline constexpr int kNoAssociatedProgram = -1;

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

// The program the user or the system registered for files of an extension.
// There is no registry here: the first key is never found, so both report
// kAssociationKeyNotOpened and leave command alone.
int GetOpenCommandFromFileExts(const std::string& extension, std::string& command);
int GetOpenCommandFromClasses(const std::string& extension, std::string& command);

// Starts a file's registered program with the file. Neither lookup finds a
// program here, so it starts nothing and returns kNoAssociatedProgram, and
// callers take their fallback.
int OpenWithAssociatedProgram(const std::string& file, const std::string& arguments);

}  // namespace kvq
