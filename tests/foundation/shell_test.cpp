#include "foundation/shell.h"

#include <gtest/gtest.h>

#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "tests/support/recorded_spawns.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using Arguments = std::vector<std::string>;

TEST(ShellTest, RunProgramHandsEveryArgumentOverWholeInUtf8) {
  CRecordedSpawns spawns;
  EXPECT_EQ(RunProgram({"pavucontrol"}, false), kRunStarted);
  EXPECT_EQ(RunProgram({"viewer", Utf8ToSjis("お知らせ 1.txt"), "a; rm -rf ~ $(x) `y` > z"}, true), kRunStarted);

  ASSERT_EQ(spawns.GetSpawned().size(), 2u);
  EXPECT_EQ(spawns.GetSpawned()[0].arguments, Arguments{"pavucontrol"});
  EXPECT_FALSE(spawns.GetSpawned()[0].wait);
  EXPECT_EQ(spawns.GetSpawned()[1].arguments, (Arguments{"viewer", "お知らせ 1.txt", "a; rm -rf ~ $(x) `y` > z"}));
  EXPECT_TRUE(spawns.GetSpawned()[1].wait);
}

// The limit counts the command as one line: arguments and the blanks between them.
TEST(ShellTest, RunProgramRefusesEmptyAndOverlongCommandsWithoutCuttingThem) {
  const std::string program(500, 'p');
  const struct {
    Arguments arguments;
    int result;
  } cases[] = {
      {{}, kRunFailed},
      {{""}, kRunFailed},
      {{"", "x"}, kRunFailed},
      {{std::string(511, 'p')}, kRunStarted},
      {{std::string(512, 'p')}, kRunFailed},
      {{program, std::string(10, 'a')}, kRunStarted},
      {{program, std::string(11, 'a')}, kRunFailed},
      {{program, "a", std::string(8, 'b')}, kRunStarted},
      {{program, "a", std::string(9, 'b')}, kRunFailed},
  };
  for (const auto& c : cases) {
    CRecordedSpawns spawns;
    EXPECT_EQ(RunProgram(c.arguments, false), c.result) << c.arguments.size();
    ASSERT_EQ(spawns.GetSpawned().size(), c.result == kRunStarted ? 1u : 0u);
    if (c.result == kRunStarted) {
      EXPECT_EQ(spawns.GetSpawned()[0].arguments, c.arguments);
    }
  }
}

TEST(ShellTest, ProgramThatCannotStartIsReported) {
  CRecordedSpawns spawns(false);
  EXPECT_EQ(RunProgram({"no-such-program"}, false), kRunFailed);
  EXPECT_TRUE(OpenDocument("https://example.com/"));
}

TEST(ShellTest, OpenDocumentOpensOnlyWebAddressesAsOneArgument) {
  const struct {
    const char* text;
    bool opened;
  } cases[] = {
      {"http://example.com/", true},
      {"https://example.com/a?b=c&d=e#f", true},
      {"HTTPS://Example.com/", true},
      {"https://example.com/a'b\"c;d|e", true},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"x-scheme-handler://run", false},
      {"C:\\readme.txt", false},
      {"http:", false},
      {"http://", false},
      {"https:example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/\x83\x65", false},
      {"", false},
  };
  for (const auto& c : cases) {
    CRecordedSpawns spawns;
    EXPECT_EQ(OpenDocument(c.text), !c.opened) << c.text;
    ASSERT_EQ(spawns.GetSpawned().size(), c.opened ? 1u : 0u) << c.text;
    if (c.opened) {
      EXPECT_EQ(spawns.GetSpawned()[0].arguments, (Arguments{"xdg-open", c.text}));
      EXPECT_FALSE(spawns.GetSpawned()[0].wait);
    }
  }
}

TEST(ShellTest, AddressTooLongForTheCommandIsRefusedNotCut) {
  const std::string head = "https://example.com/";
  // "xdg-open", a blank and the address make the command.
  const std::string longest = head + std::string(kMaxCommandLength - 9 - head.size(), 'a');
  CRecordedSpawns spawns;
  EXPECT_FALSE(OpenDocument(longest));
  EXPECT_TRUE(OpenDocument(longest + "a"));
  ASSERT_EQ(spawns.GetSpawned().size(), 1u);
  EXPECT_EQ(spawns.GetSpawned()[0].arguments[1], longest);
}

TEST(ShellTest, OpenDocumentOpensExistingFilesByTheirSystemPath) {
  CTempGameFolder folder;
  folder.WriteFile("ReadMe.txt", "read me");
  folder.WriteFile("doc/お知らせ.html", "notice");
  const struct {
    std::string path;
    std::string opened;  // relative to the folder; empty when refused
  } cases[] = {
      {"readme.txt", "ReadMe.txt"},
      {"DOC\\" + Utf8ToSjis("お知らせ.html"), "doc/お知らせ.html"},
      {std::string(kBaseRootToken) + "\\readme.txt", "ReadMe.txt"},
      {"missing.txt", ""},
      {"\\\\server\\share\\file.txt", ""},
  };
  for (const auto& c : cases) {
    CRecordedSpawns spawns;
    EXPECT_EQ(OpenDocument(c.path), c.opened.empty()) << c.path;
    ASSERT_EQ(spawns.GetSpawned().size(), c.opened.empty() ? 0u : 1u) << c.path;
    if (!c.opened.empty()) {
      EXPECT_EQ(spawns.GetSpawned()[0].arguments, (Arguments{"xdg-open", folder.GetPath() + c.opened}));
    }
  }
}

TEST(ShellTest, WithoutRegistryNoAssociationIsFoundAndNothingStarts) {
  CRecordedSpawns spawns;
  std::string command = "unchanged";
  EXPECT_EQ(GetOpenCommandFromFileExts("html", command), kAssociationKeyNotOpened);
  EXPECT_EQ(GetOpenCommandFromClasses("html", command), kAssociationKeyNotOpened);
  EXPECT_EQ(command, "unchanged");
  EXPECT_EQ(OpenWithAssociatedProgram("iexplore.exe", "https://example.com/"), kNoAssociatedProgram);
  EXPECT_TRUE(spawns.GetSpawned().empty());
}

}  // namespace
}  // namespace kvq
