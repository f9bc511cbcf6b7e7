#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kvq::test {

// What a tool printed and returned, for tests that call a tool's entry in process.
struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

using ToolEntry = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline ToolRun RunTool(ToolEntry entry, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = entry(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace kvq::test
