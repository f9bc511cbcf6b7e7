#pragma once

#include <optional>
#include <string>
#include <vector>

// Which program opens a file, from the desktop's database (freedesktop.org):
// the file's type from shared-mime-info's name patterns, the default
// application for the type from the mimeapps.list files, and the program
// line (Exec) of that application's desktop entry. The answer is the one
// `xdg-mime query default` gives. All texts UTF-8.
namespace kvq {

// The user's own choices (the user's configuration and data folders), or the
// registrations of the system and of the installed applications.
enum class AssociationScope { kUser, kSystem };

// The type shared-mime-info gives a file name by its patterns ("text/plain" for
// "a.txt"); empty when no pattern matches.
std::string FindMimeTypeOfName(const std::string& fileName);

// The desktop entry ("editor.desktop") that is the default application for a
// type in the scope and is installed; empty when none is.
std::string FindDefaultApplication(const std::string& mimeType, AssociationScope scope);

// The Exec line of an installed desktop entry; nothing without the entry or the line.
std::optional<std::string> ReadDesktopEntryExec(const std::string& desktopId);

// The arguments of an Exec line, unquoted as desktop entries quote them. The
// file takes the place of the field code %f, %F, %u or %U, with arguments
// (when not empty, as one argument) before it; with no such code both come
// last. %% is a percent sign; every other field code is dropped. Nothing when
// a quote is left open or no program remains.
std::optional<std::vector<std::string>> ExpandDesktopExec(const std::string& exec, const std::string& arguments,
                                                          const std::string& file);

}  // namespace kvq
