/*
 * Runs the command lines of tools that draw pictures by name: the arguments are checked, a drawer
 * callback fills a fresh picture, and the result goes to disk. One runner writes the single
 * picture that its output path names; the other goes through a list of names and stops at the
 * first write that fails. Both take the tool's name for messages from the first word of the usage
 * text.
 */
#include "tools/drawing/picture_tools.h"

#include <cstdint>
#include <filesystem>

#include "graphics/image32.h"
#include "tools/fixtures/bmp_writer.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

// "demo_save_pictures FOLDER" gives "demo_save_pictures"; a usage without a space comes back
// whole.
std::string ToolNameOf(const std::string& usage) { return usage.substr(0, usage.find(' ')); }

// The picture as a 24-bit BMP file.
std::vector<uint8_t> BmpBytesOf(const CImage32& picture) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(picture.GetHeight()));
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint32_t* row = picture.GetRow(y);
    rows[static_cast<size_t>(y)].assign(row, row + picture.GetWidth());
    // The rows carry colour alone, so the alpha byte is cleared: 0xFF1C2450 becomes 0x1C2450.
    for (uint32_t& pixel : rows[static_cast<size_t>(y)]) pixel &= 0xFFFFFFu;
  }
  return test::WriteBmp(test::BmpFromRows(40, 24, test::kBmpRgb, rows));
}

}  // namespace

int RunNamedPictureTool(const std::vector<std::string>& args, const std::string& usage, const PictureDrawer& draw,
                        std::ostream& out, std::ostream& err) {
  if (const auto exit = CheckOneOutputArgument(args, usage, out, err)) return *exit;
  CImage32 picture;
  if (!draw(picture, FileNameOf(args[0]))) {
    err << "usage: " << usage << "\n";
    return 2;
  }
  return WritePngOutput(picture, args[0], ToolNameOf(usage), err);
}

int RunPictureFolderTool(const std::vector<std::string>& args, const std::string& usage, FolderRule rule,
                         const std::vector<std::string>& names, const PictureDrawer& draw, std::ostream& out,
                         std::ostream& err) {
  if (const auto exit = CheckOneFolderArgument(args, usage, out, err)) return *exit;
  if (rule == FolderRule::kMustExist && !std::filesystem::is_directory(args[0])) {
    err << "usage: " << usage << "\n";
    return 2;
  }
  const std::string tool = ToolNameOf(usage);
  for (const std::string& name : names) {
    CImage32 picture;
    draw(picture, name);
    const std::filesystem::path path = std::filesystem::path(args[0]) / name;
    std::error_code ignored;
    // Under kMadeWhenMissing this also makes the target folder, since the parent of FOLDER/name is
    // FOLDER. The error code keeps a failure from throwing, so the outcome rests on the write
    // below.
    std::filesystem::create_directories(path.parent_path(), ignored);
    const int result = path.extension() == ".bmp" ? WriteBytesOutput(BmpBytesOf(picture), path.string(), tool, err)
                                                  : WritePngOutput(picture, path.string(), tool, err);
    if (result != 0) return result;
    out << name << "\n";
  }
  return 0;
}

}  // namespace kvq
