/*
 * Covers starting programs, opening addresses and files, and finding the application for an
 * extension. Most tests run under CRecordedSpawns, which keeps each command's arguments and wait
 * flag instead of starting it; one test starts a real script and polls for its output. Game text
 * goes in as Shift-JIS and must reach the program as UTF-8. OpenDocument returns true on failure,
 * while the other calls return codes. The lookups read a temporary desktop database with separate
 * user and system parts.
 */
#include "foundation/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "tests/support/recorded_spawns.h"
#include "tests/support/temp_desktop_database.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using Arguments = std::vector<std::string>;

TEST(ShellTest, RunProgramHandsEveryArgumentOverWholeInUtf8) {
  CRecordedSpawns spawns;
  EXPECT_EQ(RunProgram({"pavucontrol"}, false), kRunStarted);
  // The last argument is full of shell syntax and must arrive as one untouched string, which holds
  // only if no shell parses the command.
  EXPECT_EQ(RunProgram({"viewer", Utf8ToSjis("お知らせ 1.txt"), "a; rm -rf ~ $(x) `y` > z"}, true), kRunStarted);

  ASSERT_EQ(spawns.GetSpawned().size(), 2u);
  EXPECT_EQ(spawns.GetSpawned()[0].arguments, Arguments{"pavucontrol"});
  EXPECT_FALSE(spawns.GetSpawned()[0].wait);
  EXPECT_EQ(spawns.GetSpawned()[1].arguments, (Arguments{"viewer", "お知らせ 1.txt", "a; rm -rf ~ $(x) `y` > z"}));
  EXPECT_TRUE(spawns.GetSpawned()[1].wait);
}

// The limit counts the command as one line: arguments and the blanks between them.
TEST(ShellTest, RunProgramRefusesEmptyAndOverlongCommandsWithoutCuttingThem) {
  // With a program name of 500, the blank and an argument of 10 make 511, which starts; 11 make
  // 512, which is refused. Each further argument costs another blank: 500 + 1 + 1 + 1 + 8 = 511.
  // An empty list or an empty program name is refused at any length.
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
    // A fresh recorder for each case, so the expected count is 1 or 0 and not a running total.
    CRecordedSpawns spawns;
    EXPECT_EQ(RunProgram(c.arguments, false), c.result) << c.arguments.size();
    ASSERT_EQ(spawns.GetSpawned().size(), c.result == kRunStarted ? 1u : 0u);
    if (c.result == kRunStarted) {
      EXPECT_EQ(spawns.GetSpawned()[0].arguments, c.arguments);
    }
  }
}

TEST(ShellTest, ProgramThatCannotStartIsReported) {
  // Built with false, the recorder makes every start fail.
  CRecordedSpawns spawns(false);
  EXPECT_EQ(RunProgram({"no-such-program"}, false), kRunFailed);
  // True means failure here: the address is valid, but the program to open it did not start.
  EXPECT_TRUE(OpenDocument("https://example.com/"));
}

TEST(ShellTest, OpenDocumentOpensOnlyWebAddressesAsOneArgument) {
  // An address needs http or https in any case, then "//" and at least one more character. Blanks,
  // control characters, 0x7F and bytes beyond ASCII are refused. Quotes, semicolons and bars pass,
  // since the address travels as a single argument. A text that is not such an address can still
  // open as an existing file, which none of the refused ones here is.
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
  // The 9 taken off is the eight letters of "xdg-open" plus the blank, so this command is exactly
  // kMaxCommandLength long and still allowed.
  EXPECT_FALSE(OpenDocument(longest));
  EXPECT_TRUE(OpenDocument(longest + "a"));
  // One start for two calls: the longer address was refused outright, not shortened and opened.
  ASSERT_EQ(spawns.GetSpawned().size(), 1u);
  EXPECT_EQ(spawns.GetSpawned()[0].arguments[1], longest);
}

TEST(ShellTest, OpenDocumentOpensExistingFilesByTheirSystemPath) {
  CTempGameFolder folder;
  folder.WriteFile("ReadMe.txt", "read me");
  folder.WriteFile("doc/お知らせ.html", "notice");
  // Game paths may differ in case, use backslashes or begin with the base token; the opened path
  // has the spelling found on disk. Missing files and network shares are refused.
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

// The program line of the application the desktop's database names for an
// extension, the user's choice apart from the system's registration.
TEST(ShellTest, TheOpenCommandOfAnExtensionComesFromTheDesktopDatabase) {
  const CTempDesktopDatabase database;
  // A glob line holds a weight, a type and a file pattern. The lookup goes from extension to type,
  // from type to the entry named in mimeapps.list, and from there to its program line.
  database.AddGlob("50:text/plain:*.txt");
  database.AddGlob("50:text/html:*.html");
  database.AddGlob("50:image/png:*.png");
  database.AddDesktopEntry("user", "mine.desktop", "mine --new %f");
  database.AddDesktopEntry("system", "vendor.desktop", "vendor %U");
  // This entry has no program line, so the system lookup for png finds an application but no
  // command.
  database.Append("system/data/applications/empty.desktop", "[Desktop Entry]\nName=empty\n");
  // The user's list names only text/plain. Html and png thus have a known type but no user choice,
  // and the lookup does not fall back to the system's list.
  database.Append("user/config/mimeapps.list", "[Default Applications]\ntext/plain=mine.desktop\n");
  database.Append("system/config/mimeapps.list",
                  "[Default Applications]\ntext/plain=vendor.desktop\ntext/html=vendor.desktop\nimage/png=empty.desktop\n");
  const struct {
    const char* extension;
    int user;
    int system;
    const char* userCommand;
    const char* systemCommand;
  } cases[] = {
      {"txt", 0, 0, "mine --new %f", "vendor %U"},
      {"TXT", 0, 0, "mine --new %f", "vendor %U"},
      {"html", kAssociationValueNotRead, 0, "unchanged", "vendor %U"},
      {"png", kAssociationValueNotRead, kAssociationCommandNotFound, "unchanged", "unchanged"},
      {"zzz", kAssociationKeyNotOpened, kAssociationKeyNotOpened, "unchanged", "unchanged"},
      {"", kAssociationKeyNotOpened, kAssociationKeyNotOpened, "unchanged", "unchanged"},
  };
  for (const auto& c : cases) {
    // Both strings start with a marker, because a failed lookup must leave its output argument
    // untouched. Placeholders such as %f and %U come back unexpanded.
    std::string user = "unchanged";
    std::string system = "unchanged";
    EXPECT_EQ(GetOpenCommandFromFileExts(c.extension, user), c.user) << c.extension;
    EXPECT_EQ(GetOpenCommandFromClasses(c.extension, system), c.system) << c.extension;
    EXPECT_EQ(user, c.userCommand) << c.extension;
    EXPECT_EQ(system, c.systemCommand) << c.extension;
  }
}

// A real program: the entry's script leaves what it was given in a file.
TEST(ShellTest, OpeningATextFileStartsItsApplicationWithTheFile) {
  CTempGameFolder folder;
  folder.WriteFile("note.txt", "a note");
  const CTempDesktopDatabase database;
  const std::string script = database.GetPath() + "writer.sh";
  // The script writes each argument followed by a bar into a temporary name and renames it when
  // done, so the polling below never sees a half-written file.
  database.Append("writer.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
  // This start must wait: the script has to be executable before it is opened.
  ASSERT_EQ(RunProgram({"chmod", "+x", script}, true), kRunStarted);
  database.AddGlob("50:text/plain:*.txt");
  database.AddDesktopEntry("user", "writer.desktop", "\"" + script + "\" --open %f");
  database.Append("user/config/mimeapps.list", "[Default Applications]\ntext/plain=writer.desktop\n");

  // No recorder is in place, so this really starts the script. The extra text goes in as one
  // argument before the file, and NOTE.TXT resolves to note.txt on disk.
  EXPECT_EQ(OpenWithAssociatedProgram("NOTE.TXT", "; rm -rf ~"), kRunStarted);
  // The script runs on its own, so its result is polled for up to ten seconds, on a clock that
  // changes of the system time do not move.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(script + ".out") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // If the file never appeared, the line stays empty and the comparison fails instead of hanging.
  std::ifstream written(script + ".out");
  std::string given;
  std::getline(written, given);
  EXPECT_EQ(given, "--open|; rm -rf ~|" + folder.GetPath() + "note.txt|");
}

TEST(ShellTest, WithoutAnAssociationNothingStartsAndTheCallerTakesItsFallback) {
  const CTempDesktopDatabase database;
  database.AddGlob("50:text/plain:*.txt");
  // The opening quote is never closed, so the line cannot be split into arguments. That gives
  // kBrokenOpenCommand, distinct from the code for an extension without an application.
  database.AddDesktopEntry("user", "broken.desktop", "\"/opt/run %f");
  database.Append("user/config/mimeapps.list", "[Default Applications]\ntext/plain=broken.desktop\n");
  CRecordedSpawns spawns;
  EXPECT_EQ(OpenWithAssociatedProgram("iexplore.exe", "https://example.com/"), kNoAssociatedProgram);
  EXPECT_EQ(OpenWithAssociatedProgram("a.txt", ""), kBrokenOpenCommand);
  EXPECT_TRUE(spawns.GetSpawned().empty());
}

}  // namespace
}  // namespace kvq
