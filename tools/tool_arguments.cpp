/*
 * Holds what the command line tools share: checking arguments and writing results. The checks
 * answer with an exit code when the tool should stop, or with nothing when it may go on.
 * WritePngOutput encodes a picture and leaves the file to WriteBytesOutput, where a failed write
 * becomes a message and the code 1.
 */
#include "tools/tool_arguments.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {

std::optional<int> CheckOneOutputArgument(const std::vector<std::string>& args, const std::string& usage,
                                          std::ostream& out, std::ostream& err) {
  // Looked for among all arguments before they are counted, so "a b --help" still prints the usage
  // and gives 0.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << "usage: " << usage << "\n";
      return 0;
    }
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    err << "usage: " << usage << "\n";
    return 2;
  }
  // Said before the work, not after it.
  if (std::filesystem::is_directory(args[0])) {
    // The tool's name is the usage up to its first space: "text_sheet OUT.png" gives "text_sheet".
    err << usage.substr(0, usage.find(' ')) << ": " << args[0] << " is a directory; a file was expected\n";
    return 1;
  }
  return std::nullopt;
}

std::optional<int> CheckOneFolderArgument(const std::vector<std::string>& args, const std::string& usage,
                                          std::ostream& out, std::ostream& err) {
  // Here help counts only as the sole argument; beside another one it ends in the usage error
  // below.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << "usage: " << usage << "\n";
    return 0;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    err << "usage: " << usage << "\n";
    return 2;
  }
  return std::nullopt;
}

// "a/b.png" gives "b.png", a path ending in a slash gives an empty name, and a backslash does not
// separate.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PrintToolFailure(const std::string& tool, const std::string& words, std::ostream& err) {
  size_t start = 0;
  for (;;) {
    const size_t end = words.find('\n', start);
    // On the last line end is npos, and substr cuts the oversized length at the end of the text.
    // Empty words still print one line.
    err << tool << ": " << words.substr(start, end - start) << "\n";
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

int WritePngOutput(const CImage32& picture, const std::string& path, const std::string& tool, std::ostream& err) {
  std::vector<uint8_t> png;
  if (EncodePng(&picture, png) != kPngOk) {
    err << tool << ": the picture could not be encoded\n";
    return 1;
  }
  return WriteBytesOutput(png, path, tool, err);
}

int WriteBytesOutput(const std::vector<uint8_t>& bytes, const std::string& path, const std::string& tool,
                     std::ostream& err) {
  try {
    WriteOutputFile(path, bytes);
  } catch (const std::runtime_error& error) {
    err << tool << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvq
