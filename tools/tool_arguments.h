#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The command line of a tool that writes one file, "TOOL OUT.ext": --help or
// -h prints the usage to out (exit 0); anything but one argument that does
// not start with "-" prints it to err (exit 2), so that an option is never
// taken for the path to write; a directory in its place is an error (exit 1).
// The usage begins with the tool's name. Nothing when the tool goes on with args[0].
std::optional<int> CheckOneOutputArgument(const std::vector<std::string>& args, const std::string& usage,
                                          std::ostream& out, std::ostream& err);

// The command line of a tool that writes into one folder, "TOOL FOLDER": --help or -h prints
// "usage: " and the usage to out (exit 0); anything but one argument that does not start with "-"
// prints it to err (exit 2). Nothing when the tool goes on with args[0].
std::optional<int> CheckOneFolderArgument(const std::vector<std::string>& args, const std::string& usage,
                                          std::ostream& out, std::ostream& err);

// The file name of a path without its folders.
std::string FileNameOf(const std::string& path);

// Writes what a tool refused as "TOOL: LINE" for each line of the words, so that a report of
// several places ("FILE:LINE:COLUMN: ...") reads one place a line.
void PrintToolFailure(const std::string& tool, const std::string& words, std::ostream& err);

// Writes the picture as a PNG file: 0, or 1 after saying on err, as "TOOL: ...", why not.
int WritePngOutput(const CImage32& picture, const std::string& path, const std::string& tool, std::ostream& err);
// Writes the bytes as the file, with the same answer.
int WriteBytesOutput(const std::vector<uint8_t>& bytes, const std::string& path, const std::string& tool,
                     std::ostream& err);

}  // namespace kvq
