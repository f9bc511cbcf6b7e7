#include "tools/tool_arguments.h"

#include <filesystem>

namespace kvq {

std::optional<int> CheckOneOutputArgument(const std::vector<std::string>& args, const std::string& usage,
                                          std::ostream& out, std::ostream& err) {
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
    err << usage.substr(0, usage.find(' ')) << ": " << args[0] << " is a directory; a file was expected\n";
    return 1;
  }
  return std::nullopt;
}

}  // namespace kvq
