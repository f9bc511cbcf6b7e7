/*
 * Runs each picture tool through its entry function with the same argument lists and checks the
 * exit code and the messages. Help gives 0 with the usage on the output stream, wrong arguments
 * give 2 with the usage on the error stream, and a path that cannot be written gives 1. All of it
 * happens inside an empty temporary folder, which must still be empty at the end.
 */
#include "tools/tool_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/temp_game_folder.h"
#include "tools/demo_picture/demo_picture.h"
#include "tools/transition_sheet/transition_sheet.h"

namespace kvq {
namespace {

using ToolRun = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// The picture tools: help on request, and no option ever taken for the picture to write.
TEST(ToolArgumentsTest, PictureToolsPrintHelpAndRefuseOptionsAsPaths) {
  const struct {
    const char* name;
    ToolRun run;
  } tools[] = {{"demo_picture", RunDemoPicture}, {"transition_sheet", RunTransitionSheet}};
  CTempGameFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // A tool that mistook "-o" or "x.png" for its output would write relative to the current
  // directory, so the runs happen where the last check can find such a file.
  std::filesystem::current_path(folder.GetPath());
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.name);
    // The last list shows that a help option wins even after a valid path, so x.png must not
    // appear.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"x.png", "-h"}}) {
      std::ostringstream out, err;
      EXPECT_EQ(tool.run(args, out, err), 0);
      EXPECT_EQ(out.str(), "usage: " + std::string(tool.name) + " OUT.png\n");
      EXPECT_EQ(err.str(), "");
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"-o"}, {"-"}, {"a.png", "b.png"}}) {
      std::ostringstream out, err;
      EXPECT_EQ(tool.run(args, out, err), 2);
      EXPECT_EQ(err.str().rfind("usage: ", 0), 0u);
    }
    std::ostringstream out, err;
    // The folder's own path passes the argument check but cannot be written as a file, hence 1 and
    // not 2.
    EXPECT_EQ(tool.run({folder.GetPath()}, out, err), 1);
    EXPECT_EQ(err.str().rfind(std::string(tool.name) + ": ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("is a directory; a file was expected"), std::string::npos) << err.str();
  }
  // The current directory is shared by the whole process and is put back before the folder object
  // goes away. The loop uses EXPECT throughout, so a failed check does not skip this line.
  std::filesystem::current_path(before);
  // A directory iterator equals the default-constructed end iterator only when there is no entry,
  // so equality means the folder is empty.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator())
      << "nothing was written";
}

}  // namespace
}  // namespace kvq
