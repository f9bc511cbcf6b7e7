/*
 * Checks the stored form of a script's tokens: collected from a text reader, written as bytes,
 * loaded again and replayed. TokenSetBytes and LoadBytes take entries through a stream and a loose
 * file, and Replay reads either kind of source through CTokenSource, so a text reader and a token
 * set can be compared entry by entry. The other tests cover the byte layout, the single reading
 * operations, damaged input and loading from an archive.
 */
#include "foundation/token_set_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/serial_stream.h"
#include "foundation/text_reader.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/token_checks.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

const std::string kScript =
    "// header\r\n"
    "function Main() {\r\n"
    "\t\x95\x5C\x8E\xA6 = \"bg\\\\\x95\x5C.png\"; /* two\r\n"
    "lines */ n += 12; w = 1st; c = '\\'';\r\n"
    "\r\n"
    "}";

// What a source gives: kind, text and line of every token. A text reader
// stands on a token's line after reading it, a token set before.
std::vector<CTokenSetEntry> Replay(CTokenSource& source, bool lineBefore) {
  std::vector<CTokenSetEntry> seen;
  for (;;) {
    // Asked before the read, because a token set that has given a token already stands on the line
    // of the next one.
    const int lineAtStart = source.GetLine();
    CTokenSetEntry entry;
    const int kind = source.NextToken(entry.text);
    if (kind < kTokenInteger) return seen;
    entry.kind = static_cast<uint8_t>(kind);
    entry.line = static_cast<uint32_t>(lineBefore ? lineAtStart : source.GetLine());
    seen.push_back(entry);
  }
}

std::vector<uint8_t> TokenSetBytes(const std::vector<CTokenSetEntry>& entries) {
  CSerialStream stream(true);
  WriteTokenSet(stream, entries);
  return stream.GetBytes();
}

// Loads a token set from bytes put into a loose file.
int LoadBytes(CTokenSetReader& reader, const std::vector<uint8_t>& bytes) {
  // Folder and stream end with this function, so Load must have taken over everything the reader
  // needs for later reads.
  CTempGameFolder folder;
  folder.WriteFile("script/test.tkn", bytes);
  CSerialStream stream(false);
  EXPECT_EQ(stream.LoadFromFile(CFilePath("script\\test.tkn"), true), 0);
  return reader.Load(stream);
}

TEST(TokenSetReaderTest, ReplaysTheSourceTokens) {
  InitDefaultOperators();
  CTextReader source(kScript, true);
  std::vector<CTokenSetEntry> entries;
  ASSERT_EQ(CollectTokens(source, entries), 0);
  CTextReader again(kScript, true);
  const std::vector<CTokenSetEntry> expected = Replay(again, false);
  // The checks below index into the entries, so a wrong result has to stop the test here.
  ASSERT_EQ(entries, expected);
  ASSERT_EQ(entries.size(), 22u);
  EXPECT_EQ(entries[5].text, "\x95\x5C\x8E\xA6");
  // The escaped pair in the script becomes one backslash; the second 0x5C is the trail byte and
  // stays.
  EXPECT_EQ(entries[7].text, "bg\\\x95\x5C.png");
  EXPECT_EQ(entries[9].line, 4u);

  CTokenSetReader replay;
  ASSERT_EQ(LoadBytes(replay, TokenSetBytes(entries)), 0);
  EXPECT_EQ(Replay(replay, true), expected);
  EXPECT_TRUE(replay.IsAtEnd());
  EXPECT_EQ(replay.GetLine(), -1);
}

TEST(TokenSetReaderTest, FileLayout) {
  const std::vector<uint8_t> bytes = TokenSetBytes({{3, kTokenIdentifier, "ab"}, {4, kTokenOperator, "+="}});
  // Eight signature bytes, then the version 100 and the entry count 2, each as four bytes with the
  // lowest first. An entry is four bytes of line, one byte of kind and the text up to a zero byte.
  const std::vector<uint8_t> expected = {'T', 'O', 'K', 'E', 'N', 'S', 'E', 'T', 100, 0, 0, 0, 2, 0, 0, 0,
                                         3,   0,   0,   0,   129, 'a', 'b', 0,  4,   0, 0, 0, 133, '+', '=', 0};
  EXPECT_EQ(bytes, expected);
}

TEST(TokenSetReaderTest, ReadingOperations) {
  CTokenSetReader reader;
  ASSERT_EQ(LoadBytes(reader, TokenSetBytes({{1, kTokenIdentifier, "x"},
                                             {1, kTokenOperator, "+="},
                                             {2, kTokenInteger, "5"},
                                             {2, kTokenString, "s"}})),
            0);
  std::string text;
  EXPECT_EQ(reader.ReadInteger(text), kReadNoMatch);
  EXPECT_EQ(reader.PeekToken(text), kTokenIdentifier);
  EXPECT_EQ(reader.GetLine(), 1);
  EXPECT_EQ(reader.ReadIdentifier(text), kReadSuccess);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(reader.ExpectOperator("+"), kReadNoMatch);
  const CTokenPosition atOperator = reader.SavePosition();
  EXPECT_EQ(reader.ExpectOperator("+="), kReadSuccess);
  EXPECT_EQ(reader.ReadDigitWord(text), kReadNoMatch);
  EXPECT_EQ(reader.ReadInteger(text), kReadSuccess);
  // Goes back over the two entries read since the save, so += is read a second time.
  reader.RestorePosition(atOperator);
  EXPECT_EQ(reader.ReadOperator(text), kReadSuccess);
  EXPECT_EQ(text, "+=");
  // Without a peek this passes over the integer 5, and the line is now that of the string.
  reader.SkipToken();
  EXPECT_EQ(reader.GetLine(), 2);
  EXPECT_EQ(reader.ReadCharLiteral(text), kReadNoMatch);
  EXPECT_EQ(reader.ReadStringLiteral(text), kReadSuccess);
  EXPECT_TRUE(reader.IsAtEnd());
  ExpectEveryReadAnswers(reader, kReadEndOfText);
  reader.SkipToken();
  EXPECT_EQ(reader.GetLine(), -1);
}

TEST(TokenSetReaderTest, BadFiles) {
  const std::vector<uint8_t> good = TokenSetBytes({{1, kTokenIdentifier, "keep"}});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> bytes = good;
  bytes[0] = 't';
  cases.push_back({"signature", bytes, 2});
  bytes = good;
  bytes[8] = 101;
  cases.push_back({"version", bytes, 3});
  // The bad kind comes in the second entry, after a valid one, so a load that stored entries as it
  // read them would lose the old set.
  bytes = TokenSetBytes({{1, kTokenIdentifier, "a"}, {1, 5, "b"}});
  cases.push_back({"kind", bytes, 4});

  for (const Case& c : cases) {
    CTokenSetReader reader;
    // A good set is loaded first, since a failed load must leave the earlier entries in place.
    ASSERT_EQ(LoadBytes(reader, good), 0);
    EXPECT_EQ(LoadBytes(reader, c.bytes), c.code) << c.name;
    std::string text;
    EXPECT_EQ(reader.NextToken(text), kTokenIdentifier) << c.name << ": the entries are kept";
    EXPECT_EQ(text, "keep");
  }
}

TEST(TokenSetReaderTest, TruncatedFilesThrow) {
  std::vector<uint8_t> huge = TokenSetBytes({{1, kTokenIdentifier, "a"}});
  // Bytes 12 to 15 are the entry count. It now claims 4294967295 entries while one follows, so the
  // load has to run out of data and throw.
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;  // four thousand million entries claimed
  std::vector<uint8_t> cut = TokenSetBytes({{1, kTokenString, "abc"}});
  cut.pop_back();  // the text's zero byte
  for (const std::vector<uint8_t>& bytes : {huge, cut, std::vector<uint8_t>{'T', 'O', 'K'}}) {
    CTokenSetReader reader;
    EXPECT_THROW(LoadBytes(reader, bytes), CException_IO);
    EXPECT_TRUE(reader.IsAtEnd());
  }
}

TEST(TokenSetReaderTest, LoadReadsFromTheArchiveOnly) {
  CTempGameFolder folder;
  folder.WriteFile("script/loose.tkn", TokenSetBytes({{1, kTokenInteger, "7"}}));
  // The entry is stored as packed.tkn and found as script\packed.tkn, so the archive script.dat
  // stands for the folder script.
  folder.WriteFile("script.dat", BuildPackArchive(kPackFormatV5, "script.dat",
                                                  {{"packed.tkn", TokenSetBytes({{9, kTokenInteger, "8"}})}}));
  CTokenSetReader reader;
  EXPECT_EQ(reader.Load(CFilePath("script\\loose.tkn")), 1);  // loose files are not read
  ASSERT_EQ(reader.Load(CFilePath("script\\packed.tkn")), 0);
  std::string text;
  EXPECT_EQ(reader.GetLine(), 9);
  EXPECT_EQ(reader.NextToken(text), kTokenInteger);
  EXPECT_EQ(text, "8");
}

TEST(TokenSetReaderTest, CollectStopsAtABadToken) {
  InitDefaultOperators();
  struct Case {
    std::string text;
    int code;
    size_t collected;
  } const cases[] = {
      {"a b\nc", kReadNoMatch, 2},
      {"a \"b\tc\"", kReadBadLiteral, 1},
      {std::string("a \"b\0c\"", 7), kReadBadLiteral, 1},
  };
  // The reader's result code is passed on, and the tokens before the bad one stay collected. The
  // last text is built with its length, 7, because a plain literal would end at the zero byte
  // inside it.
  for (const Case& c : cases) {
    CTextReader source(c.text, true);
    std::vector<CTokenSetEntry> entries;
    EXPECT_EQ(CollectTokens(source, entries), c.code);
    EXPECT_EQ(entries.size(), c.collected);
  }
}

}  // namespace
}  // namespace kvq
