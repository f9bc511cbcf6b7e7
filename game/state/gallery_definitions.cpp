/*
 * Turns the text of a gallery definition file into a list of entries, one per line. The reading
 * functions load the bytes and hand them to a single parser, where a line is either skipped or
 * read as seven tokens. Each entry's condition is evaluated during parsing, so its unlocked flag
 * shows the game variables as they stood then, and later changes need a new read. The code table
 * passed down the calls affects just the numbers in a fatal report, not the grammar.
 */
#include "game/state/gallery_definitions.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_stream.h"
#include "foundation/token_source.h"
#include "foundation/tokenizer.h"
#include "game/state/game_condition_evaluator.h"

namespace kvq {

namespace {

// Token kinds start here; anything below is a reader status (end of line, end of text, no match).

[[noreturn]] void MalformedEntry(const CGalleryDefinitionCodes& codes, int token) {
  // Token is the position within the entry, 0 for the condition to 6 for the comment. A music line
  // without its thumbnail, token 4, is reported as 30020 with 397.
  RaiseFatalInternalError(codes.fileCode, codes.tokenLines[token]);
}

// A field token: a quoted string gives its contents, a number or a word its text.
std::string ReadField(CTokenizer& tokenizer, const CGalleryDefinitionCodes& codes, int token) {
  std::string text;
  // A line that stops early gives a reader status here, so a missing field is reported instead of
  // being taken from the following line.
  if (tokenizer.NextToken(text) < kTokenInteger) MalformedEntry(codes, token);
  return text;
}

void ExpectComma(CTokenizer& tokenizer, const CGalleryDefinitionCodes& codes, int token) {
  if (tokenizer.ExpectOperator(",") != kReadSuccess) MalformedEntry(codes, token);
}

// entry -> condition "," target "," thumbnail "," comment { anything }
CGalleryDefinition ReadEntry(CTokenizer& tokenizer, const std::string& condition, const CGalleryDefinitionCodes& codes) {
  CGalleryDefinition entry;
  ExpectComma(tokenizer, codes, 1);
  entry.target = ReadField(tokenizer, codes, 2);
  ExpectComma(tokenizer, codes, 3);
  entry.thumbnail = ReadField(tokenizer, codes, 4);
  ExpectComma(tokenizer, codes, 5);
  entry.comment = ReadField(tokenizer, codes, 6);
  // Evaluated after all the tokens are read, so a malformed line is reported before its condition
  // runs. This matters because a condition may also assign variables.
  entry.unlocked = CGameConditionEvaluator().Evaluate(condition) != 0;
  return entry;
}

// The entries of a file whose targets are file paths.
std::vector<CGalleryEntry<CFilePath>> ReadFileEntries(const CFilePath& path, const CGalleryDefinitionCodes& codes) {
  std::vector<CGalleryEntry<CFilePath>> entries;
  for (CGalleryDefinition& line : ReadGalleryDefinitions(path, codes)) {
    // The returned vector lives until the loop ends, so its strings can be moved out instead of
    // copied.
    entries.push_back({line.unlocked, CFilePath(line.target), std::move(line.thumbnail), std::move(line.comment)});
  }
  return entries;
}

}  // namespace

const CGalleryDefinitionCodes kCGDefinitionCodes = {30006, 283, {305, 307, 309, 311, 313, 315, 317}};
const CGalleryDefinitionCodes kMusicDefinitionCodes = {30020, 370, {393, 394, 395, 396, 397, 398, 399}};
const CGalleryDefinitionCodes kSceneDefinitionCodes = {30026, 458, {481, 482, 483, 484, 485, 486, 487}};

std::vector<CGalleryDefinition> ParseGalleryDefinitions(const std::string& text, const CGalleryDefinitionCodes& codes,
                                                        const CFilePath& path) {
  // Needed before the first token, since "," and "#" are matched as operators below.
  InitDefaultOperators();
  CTokenizer tokenizer(text.data(), static_cast<int>(text.size()), true);
  // A fault in the file names it and its line.
  const CReadingPlace place(path, &tokenizer);
  const CErrorPlaceScope reading(place);
  std::vector<CGalleryDefinition> entries;
  while (!tokenizer.IsAtEnd()) {
    std::string first;
    const int kind = tokenizer.NextToken(first);
    const bool blank = kind == kReadEndOfLine || kind == kReadEndOfText;
    const bool directive = kind == kTokenOperator && first == "#";
    if (!blank && !directive) {
      if (kind < kTokenInteger) MalformedEntry(codes, 0);
      // The condition is a single token, so one that contains operators has to be quoted in the
      // file.
      entries.push_back(ReadEntry(tokenizer, first, codes));
    }
    // Runs for every kind of line: it passes a blank one, drops the rest of a "#" line and drops
    // whatever follows the fourth field.
    tokenizer.NextLine();
  }
  return entries;
}

std::vector<CGalleryDefinition> ReadGalleryDefinitions(const CFilePath& path, const CGalleryDefinitionCodes& codes) {
  CFileStream stream;
  const int result = stream.Load(path, false);
  if (result != 0) RaiseLoadError(codes.fileCode, codes.loadLine, static_cast<uint32_t>(result));
  // Built with an explicit length, so a zero byte in the file does not cut the text short.
  return ParseGalleryDefinitions(std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()), codes,
                                 path);
}

std::vector<CCGEntry> ReadCGDefinitions(const CFilePath& path) { return ReadGalleryDefinitions(path, kCGDefinitionCodes); }

std::vector<CMusicEntry> ReadMusicDefinitions(const CFilePath& path) {
  return ReadFileEntries(path, kMusicDefinitionCodes);
}

std::vector<CSceneEntry> ReadSceneDefinitions(const CFilePath& path) {
  return ReadFileEntries(path, kSceneDefinitionCodes);
}

// The percentage is counted in whole numbers: a ratio in floating point would cut 29/100 to 28.
std::string FormatCompletionText(int unlocked, int count) {
  // The product is formed in 64 bits so that it cannot overflow. 299 of 300 gives 29900 / 300 =
  // 99, so 100 appears only once nothing is locked.
  const int percent = count > 0 ? static_cast<int>(static_cast<int64_t>(unlocked) * 100 / count) : 0;
  char text[512];
  std::snprintf(text, sizeof text, "<FONT size=12 face='G' color='RGB(23,30,138)'>%d%%(%d/%d)", percent, unlocked, count);
  return text;
}

}  // namespace kvq
