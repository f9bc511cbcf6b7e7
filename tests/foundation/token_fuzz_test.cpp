// Seeded random texts and damaged token sets: every reader must stop with a
// result code, stay inside its bytes (the buffers are exactly as long as the
// text, so a sanitizer build catches a read past the end) and never hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/serial_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_set_reader.h"
#include "foundation/tokenizer.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Bytes that steer the readers into their rare paths.
const char kPalette[] = {' ', '\t', '\r', '\n', '"', '\'', '\\', '/', '*', 'a', '_', '7', '+', '=', '<',
                         '\0', '\x81', '\x95', '\x5C', '\xE0', '\xFC', '\xA0', '\xFF', '#'};

// Gives 0 to 39 bytes. The palette is an array of single characters without a closing zero, so
// sizeof is exactly its count. Zero bytes can occur anywhere, so the text is passed on with its
// length.
std::vector<char> RandomText(std::mt19937& random) {
  std::vector<char> text(random() % 40);
  for (char& c : text) c = kPalette[random() % sizeof kPalette];
  return text;
}

TEST(TokenFuzzTest, TextReadersStopInsideTheirBytes) {
  InitDefaultOperators();
  // The fixed seed gives the same texts on every run, so the round in a failure message is enough
  // to find the text again.
  std::mt19937 random(20240601);
  for (int round = 0; round < 20000; ++round) {
    const std::vector<char> text = RandomText(random);
    const int length = static_cast<int>(text.size());
    const bool comments = round % 2 == 0;
    std::string token;

    CTextReader reader(text.data(), length, comments);
    int kind = 0;
    // Each token takes at least one byte, so a text of this length holds at most that many tokens,
    // and the call after them must give a result code.
    for (int steps = 0; steps <= length && (kind = reader.NextToken(token)) >= kTokenInteger; ++steps) {
      ASSERT_LE(reader.GetCursor(), reader.GetTextEnd());
    }
    ASSERT_LT(kind, kTokenInteger) << "round " << round << ": no end after " << length << " tokens";
    // These reads start wherever the loop stopped, often on a bad byte. Their results do not
    // matter, only that the cursor stays inside the text.
    reader.ReadLongStringLiteral(token);
    ReadUntilDelimiters(reader, round % 3 == 0, token, {"\"", ">"});
    reader.ReadRawChar(token);
    ASSERT_LE(reader.GetCursor(), reader.GetTextEnd());

    CTokenizer tokenizer(text.data(), length, comments);
    int steps = 0;
    while (!tokenizer.IsAtEnd() && steps++ <= 2 * length + 2) {
      const int result = tokenizer.NextToken(token);
      // At a line end or a bad token NextToken alone gets no further, so NextLine has to move the
      // tokenizer on.
      if (result == kReadEndOfLine || result == kReadNoMatch || result == kReadBadLiteral) {
        tokenizer.IsAtEndOfLine();
        if (tokenizer.NextLine() && result != kReadEndOfLine) tokenizer.ReadRestOfLine(token);
      }
    }
    ASSERT_LE(steps, 2 * length + 2) << "round " << round << ": the tokenizer did not reach the end";
  }
}

TEST(TokenFuzzTest, DamagedTokenSetsLoadOrThrow) {
  CSerialStream writer(true);
  WriteTokenSet(writer, {{1, kTokenIdentifier, "abc"}, {2, kTokenString, ""}, {3, kTokenOperator, "+="}});
  const std::vector<uint8_t> good = writer.GetBytes();
  CTempGameFolder folder;
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    std::vector<uint8_t> bytes = good;
    // Keeps anything from no bytes to all of them; up to three of the rest are then overwritten,
    // so some rounds may stay undamaged.
    bytes.resize(random() % (bytes.size() + 1));
    for (int flips = random() % 4; flips > 0 && !bytes.empty(); --flips) {
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    folder.WriteFile("t.tkn", bytes);
    CSerialStream stream(false);
    ASSERT_EQ(stream.LoadFromFile(CFilePath("t.tkn"), true), 0);
    CTokenSetReader reader;
    try {
      // A result code and CException_IO are both accepted answers to damage. Any other exception
      // leaves the test and fails it.
      if (reader.Load(stream) != 0) continue;
    } catch (const CException_IO&) {
      continue;
    }
    std::string text;
    while (reader.NextToken(text) != kReadEndOfText) ASSERT_GE(reader.SavePosition().offset, 1u);
  }
}

}  // namespace
}  // namespace kvq
