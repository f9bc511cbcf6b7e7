/*
 * Exercises the text rules for node paths and the lookup of base nodes. The string tests run
 * tables of input and expected result through comparing, splitting and wildcard matching, with
 * Shift_JIS characters whose second byte looks like a separator or a letter. The base node tests
 * compare a node on a stage with one that has none.
 */
#include "scene/node_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/node.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

// "表" is 0x95 0x5C in Shift_JIS: its trail byte is a backslash, and "ア" (0x83 0x41) trails with "A".
const std::string kHyo = "\x95\x5C";
// Tells whole-character matching from byte matching: compared by bytes, "*A" would match this
// character.
const std::string kA = "\x83\x41";

TEST(NodePathTest, SameOrSubPath) {
  struct Case {
    const char* prefix;
    const char* path;
    bool expected;
  };
  // A prefix has to end at a slash or at the end of the path, which is why "MenuX" fails. An empty
  // prefix matches nothing, not even an empty path.
  const Case cases[] = {
      {"Menu", "Menu", true},   {"Menu", "Menu/Item", true}, {"Menu", "MenuX", false},
      {"Menu", "Men", false},   {"", "", false},             {"", "Menu", false},
      {"Menu/Item", "Menu", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameOrSubPath(c.prefix, c.path), c.expected) << c.prefix << " | " << c.path;
  }
}

TEST(NodePathTest, SplitsAtTheFirstSlashOutsideDoubleByteCharacters) {
  struct Case {
    std::string path, head, rest;
  };
  // 0x81 0x2F is a double-byte character whose trail byte is "/".
  const std::string slashTrail = "\x81/";
  // In the last row the bytes are 0x81, "/", "/", "b". The first slash belongs to the character,
  // so the split falls on the second.
  const Case cases[] = {
      {"a/b/c", "a", "b/c"}, {"abc", "abc", ""}, {"", "", ""}, {"/x", "", "x"}, {"a/", "a", ""},
      {slashTrail + "b", slashTrail + "b", ""}, {slashTrail + "/b", slashTrail, "b"},
  };
  for (const Case& c : cases) {
    const auto [head, rest] = SplitPathHead(c.path);
    EXPECT_EQ(head, c.head) << c.path;
    // An empty rest does not tell "a" from "a/"; both leave just the head.
    EXPECT_EQ(rest, c.rest) << c.path;
  }
}

TEST(NodePathTest, CommaListsKeepEmptyPartsAndDoubleByteCharacters) {
  // 0x81 0x2C is a double-byte character whose trail byte is ",".
  const std::string commaTrail = "\x81,";
  EXPECT_EQ(SplitCommaList("a,b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitCommaList(""), (std::vector<std::string>{""}));
  // The number of parts is one more than the number of separating commas, so two commas give three
  // parts, two of them empty.
  EXPECT_EQ(SplitCommaList(",a,"), (std::vector<std::string>{"", "a", ""}));
  EXPECT_EQ(SplitCommaList(commaTrail + ",x"), (std::vector<std::string>{commaTrail, "x"}));
}

TEST(NodePathTest, WildcardMatch) {
  struct Case {
    std::string pattern, name;
    bool expected;
  };
  // A star may stand for nothing, as "Tab*" with "Tab" shows, yet an empty name matches no
  // pattern. "*ab" with "aab" needs the matcher to try again after its first "a" leads nowhere.
  const Case cases[] = {
      {"Tab*", "Tab1", true},
      {"Tab*", "TabMenu", true},
      {"Tab*", "Tab", true},
      {"Tab*", "Ta", false},
      {"*_1", "SE_1", true},
      {"*_1", "SE_12", false},
      {"a*b", "ab_", false},
      {"a*b", "ab", true},
      {"a*b", "axxb", true},
      {"*", "", false},
      {"", "", false},
      {"", "a", false},
      {"*", "x", true},
      {"**x", "abx", true},
      {"a*", "a", true},
      {"a*c*e", "abcde", true},
      {"a*c*e", "abcdf", false},
      {"*ab", "aab", true},
      {"Name", "Name", true},
      {"Name", "name", false},
      // Double-byte characters are taken whole by a star and compared whole.
      {"*" + kA, kHyo + kA, true},
      {"*A", kA, false},
      {kHyo + "*", kHyo + "x", true},
      {"*" + kHyo, "x" + kHyo, true},
      // A pattern or a name that ends inside a double-byte character matches nothing.
      {std::string("a\x95"), std::string("a\x95"), false},
      {"*\x95", "x\x95", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchControlPath(c.pattern, c.name), c.expected) << c.pattern << " | " << c.name;
  }
}

TEST(NodePathTest, BaseNodeOfEachKind) {
  test::CSceneFrameDriver driver;
  CNode& panel = driver.AddObject("Panel", std::make_unique<CNode>(0, 0, 0));
  EXPECT_EQ(ResolveBaseNode(panel, kBaseNodeSelf), &panel);
  // The driver's root answers for script owner, stage and screen alike, so these three lines show
  // that each is found but not that they differ.
  EXPECT_EQ(ResolveBaseNode(panel, kBaseNodeScriptOwner), &driver.Root());
  EXPECT_EQ(ResolveBaseNode(panel, kBaseNodeStage), &driver.Root());
  EXPECT_EQ(ResolveBaseNode(panel, kBaseNodeScreen), &driver.Root());
}

TEST(NodePathTest, BaseNodeWithoutOwnerStageOrScreenIsNotFound) {
  // A node outside any tree can still be its own base; the other kinds have nothing to point to
  // and give null.
  CNode loose(0, 0, 0);
  EXPECT_EQ(ResolveBaseNode(loose, kBaseNodeSelf), &loose);
  EXPECT_EQ(ResolveBaseNode(loose, kBaseNodeScriptOwner), nullptr);
  EXPECT_EQ(ResolveBaseNode(loose, kBaseNodeStage), nullptr);
  EXPECT_EQ(ResolveBaseNode(loose, kBaseNodeScreen), nullptr);
}

TEST(NodePathTest, UnknownBaseKindIsInternalError) {
  CNode loose(0, 0, 0);
  // An unknown kind is an error and not null, since null already means a known base that is
  // absent. Values on both sides of the known kinds are tried.
  ExpectInternalError([&] { ResolveBaseNode(loose, 5); }, 20557, 213);
  ExpectInternalError([&] { ResolveBaseNode(loose, 0); }, 20557, 213);
}

}  // namespace
}  // namespace kvq
