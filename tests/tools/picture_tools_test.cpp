/*
 * Tests the shared front ends of the drawing tools with a table of two tiny pictures in place of a
 * real tool's. One front end writes every picture of the table into a folder, the other writes the
 * single picture that the output's file name asks for. Both get the table through the same drawing
 * function and print into string streams, so that exit code, messages and files can be compared.
 */
#include "tools/drawing/picture_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "tests/support/temp_game_folder.h"
#include "tools/drawing/picture_table.h"
#include "tools/drawing/tool_fills.h"

namespace kvq {
namespace {

// Built at the first call and shared by the tests from then on. The entries are given with b
// before a on purpose of the order check: names come back sorted, as the last test and the folder
// tool's output expect.
const CPictureTable& TwoPictures() {
  static const CPictureTable pictures({
      {"sub/b.bmp", [](CImage32& picture) { StartPicture(picture, 3, 2, 0xFF102030u); }},
      {"a.png", [](CImage32& picture) { StartPicture(picture, 2, 2); }},
  });
  return pictures;
}

// Passes on whether the name was drawn; for a name outside the table, such as c.png, the tool ends
// with 2.
bool DrawTwo(CImage32& picture, const std::string& name) { return TwoPictures().Draw(picture, name); }

// Takes at most the bytes there are, so a file cut short gives a shorter text that fails the
// comparison instead of a read past the end.
std::string Signature(const std::vector<uint8_t>& file, size_t size) {
  return std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(size, file.size())));
}

// The folder tools' command line and what they write: each name under the folder (its subfolder
// made), a .bmp name as BMP and any other as PNG, each name said when written.
TEST(PictureToolsTest, AFolderToolWritesEveryNamedPictureOrRefusesItsArguments) {
  CTempGameFolder folder;
  // The cases share one folder, so their order matters. "." writes a.png into the folder itself,
  // and the cases without a target check that nothing lies there, so "." has to stay last.
  const struct {
    std::vector<std::string> args;
    FolderRule rule;
    int code;
    bool written;
    const char* out;
  } cases[] = {
      {{"--help"}, FolderRule::kMustExist, 0, false, "usage: pictures FOLDER\n"},
      {{"-h"}, FolderRule::kMadeWhenMissing, 0, false, "usage: pictures FOLDER\n"},
      {{}, FolderRule::kMadeWhenMissing, 2, false, ""},
      {{"-x"}, FolderRule::kMadeWhenMissing, 2, false, ""},
      {{"one", "two"}, FolderRule::kMadeWhenMissing, 2, false, ""},
      {{"missing"}, FolderRule::kMustExist, 2, false, ""},
      {{"made"}, FolderRule::kMadeWhenMissing, 0, true, "a.png\nsub/b.bmp\n"},
      {{"."}, FolderRule::kMustExist, 0, true, "a.png\nsub/b.bmp\n"},
  };
  for (const auto& c : cases) {
    // Only a single argument that is no option names a folder: "made" gives "made", while
    // "--help", no arguments and "one", "two" give an empty target and are passed on unchanged.
    const std::string target = c.args.size() == 1 && c.args[0][0] != '-' ? c.args[0] : "";
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    std::vector<std::string> args = c.args;
    if (!target.empty()) args[0] = folder.GetPath() + target;
    std::ostringstream out, err;
    EXPECT_EQ(RunPictureFolderTool(args, "pictures FOLDER", c.rule, TwoPictures().GetNames(), DrawTwo, out, err),
              c.code);
    EXPECT_EQ(out.str(), c.out);
    // Usage on the error stream must go with code 2 and with nothing else; asked for by --help, it
    // goes to the output stream.
    EXPECT_EQ(err.str().rfind("usage: pictures FOLDER", 0) == 0, c.code == 2) << err.str();
    // An empty target looks in the temporary folder itself, to see that a refused call left
    // nothing there.
    const std::string prefix = target.empty() ? "" : target + "/";
    EXPECT_EQ(folder.Exists(prefix + "a.png"), c.written);
    EXPECT_EQ(folder.Exists(prefix + "sub/b.bmp"), c.written);
    if (!c.written) continue;
    // The first bytes show the real format, which the file's name alone would not prove.
    EXPECT_EQ(Signature(folder.ReadFile(prefix + "a.png"), 4), "\x89PNG");
    EXPECT_EQ(Signature(folder.ReadFile(prefix + "sub/b.bmp"), 2), "BM");
  }
}

// The one-picture tools: the output's file name chooses the picture, an unknown one is refused.
TEST(PictureToolsTest, ANamedPictureToolDrawsWhatTheFileNameNames) {
  CTempGameFolder folder;
  const struct {
    std::string name;
    int code;
  } cases[] = {{"a.png", 0}, {"c.png", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    EXPECT_EQ(RunNamedPictureTool({folder.GetPath() + c.name}, "pictures OUT.png", DrawTwo, out, err), c.code);
    // A refused name must not leave a file behind.
    EXPECT_EQ(folder.Exists(c.name), c.code == 0);
    EXPECT_EQ(err.str(), c.code == 0 ? "" : "usage: pictures OUT.png\n");
  }
  EXPECT_EQ(TwoPictures().GetNames(), (std::vector<std::string>{"a.png", "sub/b.bmp"}));
}

}  // namespace
}  // namespace kvq
