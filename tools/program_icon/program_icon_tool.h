#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The size a file name asks for: "icon_32.png" gives 32; nothing for a name
// of another form or a size the icon is not drawn at.
std::optional<int> ProgramIconSizeOfName(const std::string& fileName);

// program_icon OUT.png: writes the programs' icon at the size the name gives
// (icon_16.png, icon_32.png, icon_48.png) as a PNG file; returns the exit code.
int RunProgramIcon(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
