/*
 * Checks that the token file written by the tokenize command replays the same tokens as the text
 * reader gives on the script itself. Both ways end in a list of CTokenSetEntry with kind, text and
 * line, so one comparison covers all three. FromText produces the expected list from Shift_JIS
 * text, and FromTokenSet loads the written file through CSerialStream and CTokenSetReader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/serial_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_set_reader.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/token_checks.h"
#include "tests/support/tool_commands.h"
#include "tools/kvqpack/kvqpack.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

using test::ToolRun;

using test::Kvqpack;

// The tokens of a text reader over the script (line after each token) and
// of the token set in the file (line before each token).
std::vector<CTokenSetEntry> FromText(const std::string& sjis) {
  // Comes before the reader is used, so that operators such as += are split by the default set.
  InitDefaultOperators();
  CTextReader reader(sjis, true);
  std::vector<CTokenSetEntry> entries;
  EXPECT_EQ(CollectTokens(reader, entries), 0);
  return entries;
}

std::vector<CTokenSetEntry> FromTokenSet(const std::string& relativePath) {
  CSerialStream stream(false);
  EXPECT_EQ(stream.LoadFromFile(CFilePath(relativePath), true), 0);
  CTokenSetReader reader;
  EXPECT_EQ(reader.Load(stream), 0);
  std::vector<CTokenSetEntry> entries;
  CTokenSetEntry entry;
  // The line is fetched before NextToken because this reader stands on the line of the token to
  // come; asking afterwards would shift the numbers.
  for (int line = reader.GetLine(); ; line = reader.GetLine()) {
    const int kind = reader.NextToken(entry.text);
    if (kind == kReadEndOfText) return entries;
    entry.kind = static_cast<uint8_t>(kind);
    entry.line = static_cast<uint32_t>(line);
    entries.push_back(entry);
  }
}

// In Shift_JIS the second byte of both ソ and 表 is 0x5C, the backslash, so a reader going byte by
// byte would see false escapes. The real escape between them is two backslashes that become one.
const std::string kScriptUtf8 =
    "// 表示のテスト\n"
    "function 表示(引数) {\n"
    "\tCreateImage name=\"ソ\\\\表\" x=10 y=-20;\n"
    "\t/* 二行の\n"
    "\t   注釈 */ count += 1st; c = '\\'';\n"
    "}\n";

TEST(KvqpackTokenizeTest, WritesTheTokensTheEngineReads) {
  CTempGameFolder folder;
  folder.WriteFile("main.txt", kScriptUtf8);
  const ToolRun run = Kvqpack({"tokenize", folder.GetPath() + "main.txt", folder.GetPath() + "main.tkn"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<CTokenSetEntry> replayed = FromTokenSet("main.tkn");
  ASSERT_EQ(replayed, FromText(TextToShiftJis(kScriptUtf8, "main.txt")));  // a zero-length or mismatching set fails here
  ASSERT_GE(replayed.size(), 20u);
  // The comment gives no token: function is 0, 表示 is 1, and counting on through CreateImage, name
  // and = the string is 9.
  EXPECT_EQ(replayed[1].text, Utf8ToSjis("表示"));
  EXPECT_EQ(replayed[9].text, Utf8ToSjis("ソ\\表"));
  EXPECT_EQ(replayed.back().line, 6u);
}

TEST(KvqpackTokenizeTest, RawShiftJisSource) {
  CTempGameFolder folder;
  // The source is already Shift_JIS with CR LF, and the expected tokens come from the same bytes,
  // so a conversion on the way would show up as a difference.
  const std::string sjis = "a = \"" + Utf8ToSjis("表") + "\";\r\nb\r\n";
  folder.WriteFile("raw.txt", sjis);
  const ToolRun run = Kvqpack({"tokenize", "--text-ext", "", folder.GetPath() + "raw.txt", folder.GetPath() + "raw.tkn"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(FromTokenSet("raw.tkn"), FromText(sjis));
}

TEST(KvqpackTokenizeTest, RefusedTokenNamesItsLineAndWritesNothing) {
  CTempGameFolder folder;
  folder.WriteFile("bad.txt", std::string("a = 1;\nb = \"tab\there\";\n"));
  const ToolRun run = Kvqpack({"tokenize", folder.GetPath() + "bad.txt", folder.GetPath() + "bad.tkn"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("bad.txt: line 2"), std::string::npos) << run.err;
  EXPECT_FALSE(folder.Exists("bad.tkn"));

  EXPECT_EQ(Kvqpack({"tokenize", folder.GetPath() + "bad.txt"}).code, 2);  // usage
}

}  // namespace
}  // namespace kvq
