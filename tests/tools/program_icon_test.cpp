/*
 * Checks that the icon tool writes, for each size the programs use, the same picture that the
 * programs draw, and that it refuses other names. The size is taken from the output's file name,
 * the PNG is read back and decoded, and its pixels are compared with a fresh drawing.
 */
#include "tools/program_icon/program_icon_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/program_icon.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The file holds the picture the programs draw at that size, its clear corners kept.
TEST(ProgramIconToolTest, WritesTheIconAtTheSizeTheNameGives) {
  CTempGameFolder folder;
  for (const int size : kProgramIconSizes) {
    const std::string path = folder.GetPath() + "icon_" + std::to_string(size) + ".png";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunProgramIcon({path}, out, err), 0) << err.str();
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CImage32 written;
    ASSERT_EQ(DecodePng(written, bytes), kPngOk) << size;
    CImage32 drawn;
    DrawProgramIcon(drawn, size);
    // Both sides are asserted before the comparison below, which reads size * size pixels and
    // would run past the end of a smaller picture.
    ASSERT_EQ(written.GetWidth(), size);
    ASSERT_EQ(written.GetHeight(), size);
    EXPECT_TRUE(std::equal(drawn.GetPixels(), drawn.GetPixels() + size * size, written.GetPixels())) << size;
  }
}

TEST(ProgramIconToolTest, OtherNamesAndArgumentsAreRefused) {
  const struct {
    const char* name;
    std::optional<int> size;
  } names[] = {{"icon_16.png", 16}, {"icon_48.png", 48}, {"icon_24.png", std::nullopt}, {"icon.png", std::nullopt}};
  for (const auto& n : names) EXPECT_EQ(ProgramIconSizeOfName(n.name), n.size) << n.name;
  std::ostringstream out;
  std::ostringstream err;
  // The folder is missing too, yet the code is 2 and not 1: the name is judged before anything is
  // written.
  EXPECT_EQ(RunProgramIcon({"/nonexistent-folder/icon_24.png"}, out, err), 2);
  // Has to come before the later runs, since err gathers the text of them all.
  EXPECT_NE(err.str().find("icon_16.png"), std::string::npos);
  EXPECT_EQ(RunProgramIcon({"--help"}, out, err), 0);
  EXPECT_EQ(RunProgramIcon({"/nonexistent-folder/icon_32.png"}, out, err), 1) << "a folder that is not there";
}

}  // namespace
}  // namespace kvq
