#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// Draws the picture that a file name names; false for a name it does not know.
using PictureDrawer = std::function<bool(CImage32& picture, const std::string& name)>;

// "TOOL OUT.png" for a tool that draws the picture its output's file name names: the command line
// as CheckOneOutputArgument takes it (the usage begins with the tool's name), a name that draw
// does not know prints the usage to err (exit 2); then the picture is written as a PNG file.
// Returns the exit code.
int RunNamedPictureTool(const std::vector<std::string>& args, const std::string& usage, const PictureDrawer& draw,
                        std::ostream& out, std::ostream& err);

// Whether a picture folder tool takes a folder that is not there.
enum class FolderRule { kMustExist, kMadeWhenMissing };

// "TOOL FOLDER" for a tool that draws a fixed set of named pictures into a folder: the command
// line as CheckOneFolderArgument takes it (a missing folder under kMustExist prints the usage to
// err, exit 2), then each picture under its name (its own subfolders made), a ".bmp" name as a
// 24-bit BMP file and any other as a PNG file, each name on out when it is written. Returns the
// exit code.
int RunPictureFolderTool(const std::vector<std::string>& args, const std::string& usage, FolderRule rule,
                         const std::vector<std::string>& names, const PictureDrawer& draw, std::ostream& out,
                         std::ostream& err);

}  // namespace kvq
