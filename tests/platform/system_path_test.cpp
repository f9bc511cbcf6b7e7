/*
 * Checks how game paths, in Shift-JIS with backslashes and a base token in front, become UTF-8
 * system paths, and how the file calls behave on top of that. ToSystemPath only translates the
 * text, while ResolveSystemPath also looks on the disk for names that differ in case. Each test
 * first creates a temporary game folder, which takes the place of the base token, and then
 * compares results with that folder's path or contents.
 */
#include "platform/system_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/file_path.h"
#include "platform/file_calls.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The rest starts with a backslash and must be in Shift-JIS, so names outside ASCII go through
// Utf8ToSjis first.
std::string Root(const std::string& rest) { return std::string(kBaseRootToken) + rest; }

// The folder's path ends with a slash, so names are simply appended. A "." component is dropped,
// while ".." is kept as it stands.
TEST(SystemPathTest, JoinsTheBaseOnlyAtTheBoundary) {
  CTempGameFolder folder;
  EXPECT_EQ(ToSystemPath(Root("\\bg\\a.png")), folder.GetPath() + "bg/a.png");
  EXPECT_EQ(ToSystemPath(Root("\\bg\\.\\a.png")), folder.GetPath() + "bg/a.png");
  EXPECT_EQ(ToSystemPath(Root("\\")), folder.GetPath());
  EXPECT_EQ(ToSystemPath(Root("\\..\\x")), folder.GetPath() + "../x");
  EXPECT_EQ(ToSystemPath(Root("\\") + Utf8ToSjis("画像\\表.png")), folder.GetPath() + "画像/表.png")
      << "the trail byte 0x5C of 表 is not a separator";
}

TEST(SystemPathTest, RefusesDrivesNetworkNamesAndRootlessPaths) {
  CTempGameFolder folder;
  for (const char* path : {"C:\\x.png", "\\\\srv\\share\\x", "\\x", "bg\\a.png", ""}) {
    EXPECT_FALSE(ToSystemPath(path)) << path;
    EXPECT_FALSE(ResolveSystemPath(path)) << path;
    EXPECT_EQ(OpenCFile(CFilePath(path).GetFullPath(), "rb"), nullptr) << path;
  }
  // Joined from strings with a length, because a plain literal would end at the zero byte.
  EXPECT_FALSE(ToSystemPath(Root("\\a") + std::string(1, '\0') + "b")) << "no name with a zero byte";
}

TEST(SystemPathTest, ResolvesEveryComponentWithoutRegardToCase) {
  CTempGameFolder folder;
  folder.WriteFile("Data/BG/Title.PNG", "x");
  folder.WriteFile("Data/画像/Ａb.txt", "y");
  EXPECT_EQ(ResolveSystemPath(Root("\\data\\bg\\title.png")), folder.GetPath() + "Data/BG/Title.PNG");
  // Only the ASCII letters differ in case here; the full-width letter is the same in both names.
  EXPECT_EQ(ResolveSystemPath(Root("\\DATA\\") + Utf8ToSjis("画像\\Ａb.TXT")), folder.GetPath() + "Data/画像/Ａb.txt");
  EXPECT_EQ(ResolveSystemPath(Root("\\data\\bg\\New.png")), folder.GetPath() + "Data/BG/New.png")
      << "a file about to be made keeps its name";
  // Below a folder that does not exist there is nothing to match, so the remaining names are taken
  // as given.
  EXPECT_EQ(ResolveSystemPath(Root("\\data\\missing\\x")), folder.GetPath() + "Data/missing/x");
}

// Needs a file system that tells case apart. "b.txt" has no exact match, and of its two twins the
// one first in byte order is expected, as "B" sorts before "b".
TEST(SystemPathTest, PrefersTheExactNameAndChoosesStablyAmongCaseTwins) {
  CTempGameFolder folder;
  folder.WriteFile("a.txt", "lower");
  folder.WriteFile("A.txt", "upper");
  folder.WriteFile("B.TXT", "");
  folder.WriteFile("b.Txt", "");
  EXPECT_EQ(ResolveSystemPath(Root("\\A.txt")), folder.GetPath() + "A.txt");
  EXPECT_EQ(ResolveSystemPath(Root("\\a.txt")), folder.GetPath() + "a.txt");
  EXPECT_EQ(ResolveSystemPath(Root("\\b.txt")), folder.GetPath() + "B.TXT");
}

// The steps build on each other: the folder made here is found again in another case, and the file
// is measured, deleted and then missed.
TEST(FileCallsTest, AttributesDirectoriesAndDeletion) {
  CTempGameFolder folder;
  folder.WriteFile("Dir/File.bin", "abc");
  EXPECT_EQ(GetFileAttributesForPath(CFilePath("dir").GetFullPath()), kFileAttributeDirectory);
  EXPECT_EQ(GetFileAttributesForPath(CFilePath("DIR/file.BIN").GetFullPath()), kFileAttributeNormal);
  EXPECT_EQ(GetFileAttributesForPath(CFilePath("nothing").GetFullPath()), kInvalidFileAttributes);
  EXPECT_TRUE(CreateDirectoryForPath(CFilePath("dir/Sub").GetFullPath()));
  EXPECT_FALSE(CreateDirectoryForPath(CFilePath("DIR/SUB").GetFullPath())) << "it exists, in another case";
  EXPECT_TRUE(folder.Exists("Dir/Sub"));
  FILE* file = OpenCFile(CFilePath("dir\\FILE.bin").GetFullPath(), "rb");
  ASSERT_NE(file, nullptr);
  uint64_t size = 0;
  EXPECT_TRUE(GetOpenFileSize(file, size));
  EXPECT_EQ(size, 3u);
  std::fclose(file);
  EXPECT_TRUE(DeleteFileForPath(CFilePath("dir/file.bin").GetFullPath()));
  EXPECT_FALSE(folder.Exists("Dir/File.bin"));
  EXPECT_FALSE(DeleteFileForPath(CFilePath("dir/file.bin").GetFullPath()));
}

TEST(FileCallsTest, ReplacingFileKeepsTheOldFileUntilCommitted) {
  CTempGameFolder folder;
  folder.WriteFile("UserData/Config.ini", "old");
  {
    CReplacingFile file;
    ASSERT_TRUE(file.Open(CFilePath("userdata/config.ini").GetFullPath(), "wb"));
    // Even after a flush this text is only in the temporary file. Leaving the block without Commit
    // drops it.
    std::fputs("half", file.GetFile());
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(folder.ReadFile("UserData/Config.ini"), std::vector<uint8_t>({'o', 'l', 'd'}));
  }
  EXPECT_EQ(folder.ReadFile("UserData/Config.ini"), std::vector<uint8_t>({'o', 'l', 'd'})) << "abandoned";
  CReplacingFile file;
  ASSERT_TRUE(file.Open(CFilePath("userdata/config.ini").GetFullPath(), "wb"));
  std::fputs("new", file.GetFile());
  ASSERT_TRUE(file.Flush());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(folder.ReadFile("UserData/Config.ini"), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_FALSE(folder.Exists("UserData/config.ini")) << "the existing name in its own case is replaced";
  // Counts what both the abandoned and the committed attempt left in the folder; only the config
  // file itself may remain.
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.GetPath() + "UserData")) ++names;
  EXPECT_EQ(names, 1u) << "no temporary is left behind";
  // Open creates no missing folders, so it fails here.
  EXPECT_FALSE(CReplacingFile().Open(CFilePath("NoFolder/x").GetFullPath(), "wb"));
}

// A read succeeds only if all its bytes exist: 6 + 4 ends exactly at the file's 10 bytes, 7 + 4
// goes one past. Reading nothing succeeds, and an offset of 2^63, too large for a signed 64-bit
// file offset, fails.
TEST(FileCallsTest, ReadFileAtTakesBytesByOffsetAndFailsWhenShort) {
  CTempGameFolder folder;
  folder.WriteFile("pack.dat", std::string("0123456789"));
  FILE* file = std::fopen((folder.GetPath() + "pack.dat").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  struct Case {
    uint64_t offset;
    size_t count;
    bool ok;
    const char* want;
  };
  const Case cases[] = {
      {3, 4, true, "3456"}, {0, 10, true, "0123456789"}, {6, 4, true, "6789"}, {0, 0, true, ""},
      {7, 4, false, ""},  // one byte past the end
      {10, 1, false, ""}, {uint64_t{1} << 63, 1, false, ""},
  };
  for (const Case& c : cases) {
    std::string bytes(c.count, '\0');
    EXPECT_EQ(ReadFileAt(file, c.offset, bytes.data(), c.count), c.ok) << c.offset << "+" << c.count;
    if (c.ok) {
      EXPECT_EQ(bytes, c.want) << c.offset << "+" << c.count;
    }
  }
  EXPECT_EQ(std::fgetc(file), '0') << "the stream's position stays where it was";
  std::fclose(file);
}

}  // namespace
}  // namespace kvq
