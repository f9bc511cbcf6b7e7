#include "tools/program_icon/program_icon_tool.h"

#include "engine/program_icon.h"
#include "graphics/image32.h"
#include "tools/tool_arguments.h"

namespace kvq {

std::optional<int> ProgramIconSizeOfName(const std::string& fileName) {
  for (const int size : kProgramIconSizes) {
    if (fileName == "icon_" + std::to_string(size) + ".png") return size;
  }
  return std::nullopt;
}

int RunProgramIcon(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "program_icon OUT.png (named icon_16.png, icon_32.png or icon_48.png)";
  if (const auto exit = CheckOneOutputArgument(args, usage, out, err)) return *exit;
  const auto size = ProgramIconSizeOfName(FileNameOf(args[0]));
  if (!size) {
    err << "usage: " << usage << "\n";
    return 2;
  }
  CImage32 picture;
  DrawProgramIcon(picture, *size);
  return WritePngOutput(picture, args[0], "program_icon", err);
}

}  // namespace kvq
