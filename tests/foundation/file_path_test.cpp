/*
 * Checks the path functions on Shift_JIS strings and the CFilePath handle built on them. Most
 * tests run with the base directory set to a Windows-style folder, so absolute, relative,
 * normalized and combined forms can be compared as plain text without touching the disk. Two-byte
 * characters whose second byte looks like a backslash or a capital letter run through the cases.
 * The final tests use the default base root and read a path back from a real file.
 */
#include "foundation/file_path.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "platform/system_path.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// "表" in Shift_JIS ends in the byte of "\"; "ア" ends in the byte of "A".
const std::string kHyou = "\x95\x5C";
const std::string kKanaA = "\x83\x41";

// The path algorithms against a Windows-shaped base, as in the design's examples.
class PathTest : public testing::Test {
 protected:
  void SetUp() override { SetBaseDirectory("C:\\Game"); }
  // The base directory is global state, so the default root has to be put back for tests that
  // resolve real files through it.
  void TearDown() override { SetBaseDirectory(std::string(kBaseRootToken) + "\\"); }
};

struct Case {
  std::string input;
  std::string expected;
};

TEST_F(PathTest, SetBaseDirectoryEndsWithASeparator) {
  EXPECT_EQ(GetBaseDirectory(), "C:\\Game\\");
  // A trailing forward slash already counts as a separator, and the text is kept as given without
  // conversion.
  SetBaseDirectory("D:/x/");
  EXPECT_EQ(GetBaseDirectory(), "D:/x/");
  SetBaseDirectory("D:\\" + kHyou);
  EXPECT_EQ(GetBaseDirectory(), "D:\\" + kHyou + "\\") << "the trail byte is not a separator";
}

TEST_F(PathTest, Parts) {
  EXPECT_EQ(GetPathDirectory("a\\b/c.png"), "a\\b");
  // Without any separator the whole input comes back, not an empty string, so callers cannot use
  // an empty result to detect a bare file name.
  EXPECT_EQ(GetPathDirectory("c.png"), "c.png");
  EXPECT_EQ(GetPathDirectory("dir\\" + kHyou), "dir");
  EXPECT_EQ(GetPathDirectory(kHyou), kHyou);
  EXPECT_EQ(GetPathFileName("a\\b/c.png"), "c.png");
  EXPECT_EQ(GetPathFileName("a\\" + kHyou + ".txt"), kHyou + ".txt");
  EXPECT_EQ(GetPathDrive("C:\\x"), "C:");
  EXPECT_EQ(GetPathDrive("x"), "");
  EXPECT_EQ(GetPathDrive("e\\:b"), "") << "only a letter and ':' at the start is a drive";
  EXPECT_EQ(GetPathDrive("ab:c"), "");
  // The base root token counts as a drive, which lets paths below it be treated as absolute.
  EXPECT_EQ(GetPathDrive(std::string(kBaseRootToken) + "\\x"), kBaseRootToken);
  EXPECT_EQ(StripPathExtension("a.b.c"), "a.b");
  EXPECT_EQ(GetPathBaseName("dir.d\\name.tar.gz"), "name.tar");
  // A dot in a folder name does not start an extension; the search is confined to the last
  // component. The extension is also returned in lower case.
  EXPECT_EQ(GetPathExtension("old.dir\\file"), "");
  EXPECT_EQ(GetPathExtension("a.TGA"), "tga");
}

// A plain bytewise loop would turn the 0x41 inside the first character into 0x61 and the 0x5C
// inside the second into a slash, changing both characters.
TEST_F(PathTest, CaseAndSeparatorsSkipTrailBytes) {
  std::string s = "A/B" + kKanaA + kHyou + "/Z";
  ToLowerPath(s);
  EXPECT_EQ(s, "a/b" + kKanaA + kHyou + "/z");
  ToBackslashes(s);
  EXPECT_EQ(s, "a\\b" + kKanaA + kHyou + "\\z");
  ToForwardSlashes(s);
  EXPECT_EQ(s, "a/b" + kKanaA + kHyou + "/z");
}

// Relative input is put behind the base directory, while a path with a leading separator takes
// just the base's drive. A drive without a separator gets one, so "C:x" becomes "C:\x". Separators
// are unified, but ".." stays; resolving it is left to NormalizePath. Empty input stays empty.
TEST_F(PathTest, MakeAbsolutePath) {
  const Case cases[] = {
      {"", ""},
      {"bg/a.png", "C:\\Game\\bg\\a.png"},
      {"\\data\\x.png", "C:\\data\\x.png"},
      {"\\\\srv\\share\\x", "\\\\srv\\share\\x"},
      {"C:", "C:\\"},
      {"C:x", "C:\\x"},
      {"D:\\y", "D:\\y"},
      {"a\\..\\b", "C:\\Game\\a\\..\\b"},
      {"e\\:b", "C:\\Game\\e\\:b"},
      {"\\e\\:b", "C:\\e\\:b"},
      {"se/a:b.wav", "C:\\Game\\se\\a:b.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeAbsolutePath(c.input), c.expected) << c.input;
}

// The result is in lower case and the common part is counted in whole components: "C:\Gamex\a"
// shares just the drive with "C:\Game" and becomes "..\gamex\a". With a different drive there is
// nothing to climb to, so the full path is returned.
TEST_F(PathTest, MakeRelativePath) {
  const Case cases[] = {
      {"C:\\Game\\BG\\A.png", "bg\\a.png"},
      {"C:\\Other\\X.png", "..\\other\\x.png"},
      {"C:\\Gamex\\a", "..\\gamex\\a"},
      {"bg\\" + kHyou, "bg\\" + kHyou},
      {"D:\\x", "d:\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRelativePath(c.input), c.expected) << c.input;
  SetBaseDirectory("\\\\srv\\share\\game");
  EXPECT_EQ(MakeRelativePath("\\\\srv\\other\\x"), "\\\\srv\\other\\x") << "only the server is shared";
  EXPECT_EQ(MakeRelativePath("\\\\srv\\share\\x"), "..\\x");
}

// A ".." removes the component before it. At a drive, share or leading separator it is dropped,
// because nothing lies above; in a relative path with nothing left to remove it is kept, so
// "..\..\x" survives.
TEST_F(PathTest, NormalizePath) {
  const Case cases[] = {
      {"", ""},
      {"a\\b\\..\\c", "a\\c"},
      {"C:x\\..\\..\\y", "C:\\y"},
      {"..\\..\\x", "..\\..\\x"},
      {"x\\", "x\\"},
      {"\\\\srv\\share\\..\\a", "\\\\srv\\share\\a"},
      {"a/./b/.", "a\\b"},
      {".hidden\\x", "hidden\\x"},
      {"\\a\\..\\..\\b", "\\b"},
      {"x\\..\\", ""},
      {"x\\..", ""},
      {"a\\" + kHyou + "\\..\\b", "a\\b"},
      {"a\\:b\\..\\c", "a\\c"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.input), c.expected) << c.input;
}

// The second path is resolved against the folder in the first unless it names a drive, a server or
// a root of its own. An empty second path gives an empty result and not the folder.
TEST_F(PathTest, CombinePath) {
  EXPECT_EQ(CombinePath("sc", "../bg/a.png"), "bg\\a.png");
  EXPECT_EQ(CombinePath("sc", "C:/x.png"), "C:\\x.png");
  EXPECT_EQ(CombinePath("sc", "ab:c.png"), "sc\\ab:c.png") << "a ':' inside a name is no drive";
  EXPECT_EQ(CombinePath("sc\\", "a/../b"), "sc\\b");
  EXPECT_EQ(CombinePath("sc", "\\abs\\..\\x"), "\\abs\\..\\x") << "a rooted path is taken as it is";
  EXPECT_EQ(CombinePath("sc", "//srv/x"), "\\\\srv\\x");
  EXPECT_EQ(CombinePath("", "a/b"), "a\\b");
  EXPECT_EQ(CombinePath("sc", ""), "");
}

TEST_F(PathTest, HandlesShareBodiesAndCompareByLowerFullPath) {
  const CFilePath a("bg/a.png");
  const CFilePath b("BG\\A.PNG");
  // Equality ignores case because the lower-case full paths are compared, while GetFullPath keeps
  // the spelling each handle was created with.
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetFullPath(), "C:\\Game\\bg\\a.png");
  EXPECT_EQ(b.GetFullPath(), "C:\\Game\\BG\\A.PNG");
  EXPECT_EQ(b.GetLowerFullPath(), "c:\\game\\bg\\a.png");
  EXPECT_EQ(b.GetRelativePath(), "bg\\a.png");
  EXPECT_EQ(b.GetFileName(), "A.PNG");
  EXPECT_EQ(b.GetDirectory(), "C:\\Game\\BG");
  EXPECT_EQ(b.GetBaseName(), "A");
  EXPECT_EQ(b.GetFileExtension(), "png");
  EXPECT_FALSE(a.Equals(CFilePath("bg/b.png")));
  CFilePath copy = b;
  const CFilePath& same = copy;
  copy = same;  // assigning a path to itself keeps its shared body
  // Comparing addresses and not text proves that both handles refer to one body.
  EXPECT_EQ(&copy.GetFullPath(), &b.GetFullPath()) << "a copy shares the body and its caches";
  EXPECT_EQ(CFilePath(static_cast<const char*>(nullptr)).GetRawPath(), "");
}

TEST_F(PathTest, SerializeWritesTheRelativeLowerCaseForm) {
  CFilePath path("C:\\Game\\SC\\Start.TXT");
  CSerialStream writer(true);
  writer.TransferObject(path);
  const std::string written(writer.GetBytes().begin(), writer.GetBytes().end());
  // The absolute mixed-case path is stored relative to the base, so the written bytes do not
  // depend on where the game folder lies. A terminating zero ends the string.
  EXPECT_EQ(written, std::string("sc\\start.txt") + '\0');
}

TEST(ProgramPathTest, TheProgramFolderIsTheBaseRoot) {
  EXPECT_EQ(GetProgramDirectory(), std::string(kBaseRootToken) + "\\");
  EXPECT_EQ(LocateProgramFile(), std::string(kBaseRootToken) + "\\kvq_tests");
}

TEST(ProgramPathTest, PathsReadBackFromAStream) {
  CTempGameFolder folder;
  folder.WriteFile("saved", std::string("bg\\a.png") + '\0');
  CSerialStream reader(false);
  // The reader needs the default base root here, since the saved file is looked up below it and
  // found in the temporary folder.
  ASSERT_EQ(reader.LoadFromFile(CFilePath("saved"), true), 0);
  CFilePath path("other");
  reader.TransferObject(path);
  EXPECT_EQ(path.GetRawPath(), "bg\\a.png");
  EXPECT_EQ(path.GetFullPath(), std::string(kBaseRootToken) + "\\bg\\a.png");
  // The full path keeps the root token, while the display path replaces it with the real folder
  // and uses forward slashes.
  EXPECT_EQ(path.GetDisplayPath(), folder.GetPath() + "bg/a.png");
}

}  // namespace
}  // namespace kvq
