/*
 * Takes the icon's size from the output file's name: the draw callback reads the name, draws if it
 * finds a size and reports through its result whether it did. The shared picture tool gets the
 * arguments and this callback.
 */
#include "tools/program_icon/program_icon_tool.h"

#include "engine/program_icon.h"
#include "graphics/image32.h"
#include "tools/drawing/picture_tools.h"

namespace kvq {

std::optional<int> ProgramIconSizeOfName(const std::string& fileName) {
  for (const int size : kProgramIconSizes) {
    // The whole name must match, so "icon_032.png" or a name with a folder in front gives nothing.
    if (fileName == "icon_" + std::to_string(size) + ".png") return size;
  }
  return std::nullopt;
}

int RunProgramIcon(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto draw = [](CImage32& picture, const std::string& name) {
    const auto size = ProgramIconSizeOfName(name);
    if (size) DrawProgramIcon(picture, *size);
    return size.has_value();
  };
  return RunNamedPictureTool(args, "program_icon OUT.png (named icon_16.png, icon_32.png or icon_48.png)", draw, out,
                             err);
}

}  // namespace kvq
