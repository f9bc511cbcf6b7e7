/*
 * Follows the path from a file name to a command line: the name gives a MIME type, the type and
 * scope give a desktop entry id, and the entry's Exec line becomes an argument vector. The first
 * two tests build their own temporary database and fill it before asking. The second adds entries
 * and lists between its checks, so its later answers depend on what was written earlier. The last
 * test needs no database.
 */
#include "platform/desktop_associations.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_desktop_database.h"

namespace kvq {
namespace {

using Arguments = std::vector<std::string>;

// Weight decides first: README.txt matches *.txt at 50 and readme* at 60, so the readme type wins.
// At equal weight the longer pattern wins: a.txt.bak matches both *.bak and *.txt.bak and takes
// the latter.
TEST(DesktopAssociationsTest, TheTypeOfANameComesFromTheHeaviestThenLongestPattern) {
  const CTempDesktopDatabase database;
  database.AddGlob("# a comment line");
  database.AddGlob("50:text/plain:*.txt");
  database.AddGlob("60:text/x-readme:readme*");
  // The cs flag makes this pattern case-sensitive, so MAIN.C finds no type, while NOTE.TXT still
  // matches the unflagged *.txt.
  database.AddGlob("50:text/x-csrc:*.c:cs");
  database.AddGlob("50:text/x-c++src:*.cpp");
  database.AddGlob("50:text/x-backup:*.txt.bak");
  database.AddGlob("50:text/x-any:*.bak");
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"a.txt", "text/plain"},       {"NOTE.TXT", "text/plain"},      {"README.txt", "text/x-readme"},
      {"main.c", "text/x-csrc"},     {"MAIN.C", ""},                  {"main.cpp", "text/x-c++src"},
      {"a.txt.bak", "text/x-backup"}, {"a.bak", "text/x-any"},        {"a.zzz", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindMimeTypeOfName(c.name), c.type) << c.name;
}

TEST(DesktopAssociationsTest, TheDefaultApplicationIsTheFirstInstalledOneOfTheFirstListThatNamesOne) {
  const CTempDesktopDatabase database;
  database.AddDesktopEntry("user", "mine.desktop", "mine %f");
  database.AddDesktopEntry("system", "vendor.desktop", "vendor %U");
  database.AddDesktopEntry("system", "cached.desktop", "cached");
  // gone.desktop has no entry in either folder, so the search passes over it to mine.desktop.
  // Being named under Added Associations does not make vendor.desktop the default.
  database.Append("user/config/mimeapps.list",
                  "[Added Associations]\ntext/plain=vendor.desktop;\n"
                  "[Default Applications]\ntext/plain=gone.desktop;mine.desktop;\ntext/html=gone.desktop;\n");
  database.Append("system/config/mimeapps.list", "[Default Applications]\ntext/plain=vendor.desktop\n");
  // The cache answers in the system scope for types the system list leaves out, here text/html.
  // The user scope does not fall back to it and stays empty.
  database.Append("system/data/applications/mimeinfo.cache",
                  "[MIME Cache]\ntext/html=cached.desktop;\nimage/png=gone.desktop;\n");
  const struct {
    const char* type;
    AssociationScope scope;
    const char* application;
  } cases[] = {
      {"text/plain", AssociationScope::kUser, "mine.desktop"},
      {"text/plain", AssociationScope::kSystem, "vendor.desktop"},
      {"text/html", AssociationScope::kUser, ""},
      {"text/html", AssociationScope::kSystem, "cached.desktop"},
      {"image/png", AssociationScope::kSystem, ""},
      {"", AssociationScope::kSystem, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindDefaultApplication(c.type, c.scope), c.application) << c.type << int(c.scope);
  }
  EXPECT_EQ(ReadDesktopEntryExec("vendor.desktop"), "vendor %U");
  EXPECT_EQ(ReadDesktopEntryExec("gone.desktop"), std::nullopt);
  // An id containing a path is refused, although mine.desktop is itself an installed entry.
  EXPECT_EQ(ReadDesktopEntryExec("../user/data/applications/mine.desktop"), std::nullopt);

  // An id names an entry only when it ends in ".desktop", whatever file the folders hold.
  database.AddDesktopEntry("user", "evil.desktop.sh", "evil");
  database.AddDesktopEntry("user", ".desktop", "bare");
  database.Append("user/config/mimeapps.list", "[Default Applications]\ntext/x-evil=evil.desktop.sh;.desktop;\n");
  EXPECT_EQ(ReadDesktopEntryExec("evil.desktop.sh"), std::nullopt);
  EXPECT_EQ(ReadDesktopEntryExec(".desktop"), std::nullopt);
  EXPECT_EQ(FindDefaultApplication("text/x-evil", AssociationScope::kUser), "");

  // The desktop's own list comes before the general one.
  database.AddDesktopEntry("user", "desk.desktop", "desk");
  database.Append("user/config/xfce-mimeapps.list", "[Default Applications]\ntext/plain=desk.desktop\n");
  // The variable holds several names split by colons. XFCE, the second, selects xfce-mimeapps.list
  // in lower case, and its entry now beats mine.desktop.
  setenv("XDG_CURRENT_DESKTOP", "Unity:XFCE", 1);
  EXPECT_EQ(FindDefaultApplication("text/plain", AssociationScope::kUser), "desk.desktop");
}

TEST(DesktopAssociationsTest, ExecLinesBecomeArgumentVectorsWithTheFileInPlaceOfItsCode) {
  const std::string file = "/games/a b.txt";
  // A file code becomes the file once, a second one vanishes, and a line without one gets the file
  // at the end. Extra arguments stay one item ahead of it. Lone %i, %c and %k disappear, but
  // --name=%c leaves "--name=". Only double quotes group words. An unclosed quote or a missing
  // program name gives nullopt.
  const struct {
    const char* exec;
    const char* arguments;
    std::optional<Arguments> expanded;
  } cases[] = {
      {"editor %f", "", Arguments{"editor", file}},
      {"editor --new %U --wait", "", Arguments{"editor", "--new", file, "--wait"}},
      {"editor %F", "-x y", Arguments{"editor", "-x y", file}},
      {"viewer", "", Arguments{"viewer", file}},
      {"viewer -i %i %c %k --name=%c", "", Arguments{"viewer", "-i", "--name=", file}},
      {"\"/opt/My App/run\" \"%f\"", "", Arguments{"/opt/My App/run", file}},
      {"sh -c \"echo \\\"$x\\\" \\\\ 100%%\" %u", "", Arguments{"sh", "-c", "echo \"$x\" \\ 100%", file}},
      {"editor %f %F", "", Arguments{"editor", file}},
      {"editor 'a b' %f", "", Arguments{"editor", "'a", "b'", file}},
      {"\"/opt/run %f", "", std::nullopt},
      {"%f", "", std::nullopt},
      {"   ", "", std::nullopt},
      {"\"\" %f", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandDesktopExec(c.exec, c.arguments, file), c.expanded) << c.exec;
}

}  // namespace
}  // namespace kvq
