/*
 * Parses the argument lists of scenario commands from the script text into typed places that the
 * caller supplies. ReadScenarioArguments walks the requests in order and consumes the brackets,
 * values, commas and the closing ";"; ReadScenarioArgument picks the reader for one request's
 * kind, and Out hands over the place after checking its type. The readers share the text reader's
 * position, so the order of their calls is the grammar. Where a part is optional they peek before
 * they consume, which leaves a foreign token for the next step. A wrong token ends the read with a
 * refusal that says what was expected.
 */
#include "game/scenario/scenario_arguments.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/named_files.h"
#include "foundation/nearest_word.h"
#include "foundation/text_reader.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/script_loader.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Fixed report lines of the argument readers.
enum : int {
  // More report lines sit beside their readers, in the axis tables, the channel arrays and
  // ReadColor. They are plain constants, so moving code in this file does not change what a report
  // carries.
  kLineListOpen = 539,
  kLineTooFew = 526,
  kLineSeparator = 527,
  kLineStatementEnd = 533,
  kLineListClose = 604,
  kLineIntegerEnd = 618,
  kLineIntegerToken = 621,
  kLineSignedDigits = 631,
  kLineText = 641,
  kLineFilePath = 648,
  kLineWord = 657,
  kLineBoolean = 666,
  kLineInvalidWord = 983,
  kLineMarkedDigits = 1005,
  kLineMarkedToken = 1012,
  kLineCurve = 1032,
  kLineHexToken = 1069,
  kLineHexDigit = 1077,
  kLineHexCount = 1165,
  kLineChannel = 1290,
  kLineBezierComma = 1308,
  kLineBezierClose = 1311,
  kLineBezierControlComma = 1320,
  kLineBezierControlClose = 1323,
  kLineBezierSecondComma = 1332,
  kLineBezierSecondClose = 1335,
  kLineBezierFew = 1339,
  kLineBezierCount = 1340,
  kLineHermiteComma = 1357,
  kLineHermiteClose = 1360,
  kLineHermiteTangentComma = 1369,
  kLineHermiteTangentClose = 1372,
  kLineHermiteFew = 1376,
  kLineHermiteCount = 1377,
};

void Expect(CTextReader& reader, const char* op, int line, const std::string& where) {
  ExpectOperator(reader, kScenarioCompilerFile, line, op, where);
}

// Being noreturn lets value readers such as ReadBoolean and ReadColor end on this call without a
// return value.
[[noreturn]] void RefuseArgumentToken(int line, const std::string& expected, int kind, const std::string& text) {
  RefuseToken(kScenarioCompilerFile, line, expected, kind, text);
}

constexpr const char* kIntegerWords = "an integer";

// Kind and text are tested together: a token of another kind whose text happens to be "+" does not
// start a number.
struct Token {
  int kind = kReadEndOfText;
  std::string text;

  bool IsOperator(const char* op) const { return kind == kTokenOperator && text == op; }
  // A digit word begins with a digit and goes on with other characters, as 10px does;
  // LeadingDigits later takes its digits and drops the rest.
  bool IsDigitFirst() const { return kind == kTokenInteger || kind == kTokenDigitWord; }
  // Where a number may start: a digit, or a sign.
  bool StartsNumber() const { return IsDigitFirst() || IsOperator("+") || IsOperator("-"); }
};

// Leaves the token in the reader, so a function can choose a form and let another one consume it:
// ReadIntegerOrInvalid peeks at a sign that ReadInteger then takes.
Token Peek(CTextReader& reader) {
  Token token;
  token.kind = reader.PeekToken(token.text);
  return token;
}

Token Next(CTextReader& reader) {
  Token token;
  token.kind = reader.NextToken(token.text);
  return token;
}

// The decimal value of the digits that begin the text, wrapping as 32-bit sums do.
uint32_t LeadingDigits(const std::string& text) {
  // Text without a leading digit gives 0. "10px" gives 1, then 10, and stops at the p;
  // "4294967297" is 2^32 + 1 and wraps to 1.
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// integer -> [ "+" | "-" ] DIGITS | DIGIT-WORD
int32_t ReadInteger(CTextReader& reader) {
  const Token token = Next(reader);
  if (token.kind == kReadEndOfText) RefuseArgumentToken(kLineIntegerEnd, kIntegerWords, token.kind, token.text);
  if (token.IsOperator("+") || token.IsOperator("-")) {
    std::string digits;
    if (reader.ReadInteger(digits) != kReadSuccess) {
      RefuseNextToken(kScenarioCompilerFile, kLineSignedDigits,
                      "digits after \"" + token.text + "\" (a unit after a signed number needs a blank: -10 px)",
                      reader);
    }
    // Negating in unsigned arithmetic keeps the wrapping defined: for "-" and 5, 0u - 5 is
    // 4294967291, which as int32_t is -5. The digits 2147483648 after "-" give the lowest int32_t
    // without a signed overflow on the way.
    const uint32_t value = LeadingDigits(digits);
    return static_cast<int32_t>(token.text == "-" ? 0u - value : value);
  }
  if (!token.IsDigitFirst()) RefuseArgumentToken(kLineIntegerToken, kIntegerWords, token.kind, token.text);
  // Without a sign, a number above 2147483647 turns negative in the cast: 4294967295 becomes -1.
  return static_cast<int32_t>(LeadingDigits(token.text));
}

void ReadIntegerOrInvalid(CTextReader& reader, CIntegerOrInvalid& out) {
  if (Peek(reader).StartsNumber()) {
    out.valid = true;
    out.value = ReadInteger(reader);
    return;
  }
  const Token token = Next(reader);
  if (token.kind != kTokenIdentifier || token.text != "invalid")
    RefuseArgumentToken(kLineInvalidWord, "an integer or the word invalid", token.kind, token.text);
  // The value is reset too, so that a number from an earlier use of the place does not stay behind
  // valid = false.
  out.valid = false;
  out.value = 0;
}

void ReadMarkedInteger(CTextReader& reader, CMarkedInteger& out) {
  const Token token = Peek(reader);
  // Cleared before the checks, since the place may hold an older mark; it becomes true once a
  // number is known to follow the "@".
  out.marked = false;
  if (!token.StartsNumber()) {
    if (!token.IsOperator("@"))
      RefuseArgumentToken(kLineMarkedToken, "an integer, or \"@\" and an integer", token.kind, token.text);
    reader.SkipToken();
    // Checked before ReadInteger runs, so that a missing number is reported as missing after "@",
    // under its own line, and not as a general integer error.
    if (!Peek(reader).StartsNumber())
      RefuseNextToken(kScenarioCompilerFile, kLineMarkedDigits, "an integer after \"@\"", reader);
    out.marked = true;
  }
  out.value = ReadInteger(reader);
}

// The words of one axis and the report lines of its position reader.
struct PlacementAxis {
  // Pairs of the word as the script writes it and the word as it is stored: in_left is matched,
  // InLeft goes into the value.
  const char* words[8][2];
  int lineAfterAt;
  int lineAfterHashAt;
  int lineWord;
};

constexpr PlacementAxis kAxisX{{{"intact", "Intact"},
                                {"out_left", "OutLeft"},
                                {"in_left", "InLeft"},
                                {"on_left", "OnLeft"},
                                {"center", "Center"},
                                {"in_right", "InRight"},
                                {"on_right", "OnRight"},
                                {"out_right", "OutRight"}},
                               709,
                               767,
                               810};
// Keeps the order of kAxisX. The axes share the word intact alone, so center is refused here and
// middle is refused for x.
constexpr PlacementAxis kAxisY{{{"intact", "Intact"},
                                {"out_top", "OutTop"},
                                {"in_top", "InTop"},
                                {"on_top", "OnTop"},
                                {"middle", "Middle"},
                                {"in_bottom", "InBottom"},
                                {"on_bottom", "OnBottom"},
                                {"out_bottom", "OutBottom"}},
                               854,
                               912,
                               955};

// What a position takes, with the axis's placement words.
std::string PositionWords(const PlacementAxis& axis) {
  std::string words = "a number (pixels, or with px or %), \"@\" or \"#\" and a number, or a placement word (";
  for (const auto& [input, stored] : axis.words) words += std::string(input) + ", ";
  // Each word was added with ", " behind it, so the last two characters make way for the bracket:
  // "out_right, " ends as "out_right)". This needs at least one word, which the fixed array gives.
  words.replace(words.size() - 2, 2, ")");
  return words;
}

// The number is only peeked at and stays for ReadPositionNumber. The mark is the text for the
// message, so "#@" names both marks although they were consumed one by one.
void ExpectNumberAfter(CTextReader& reader, const char* mark, int line) {
  if (!Peek(reader).StartsNumber())
    RefuseNextToken(kScenarioCompilerFile, line, "a number after \"" + std::string(mark) + "\"", reader);
}

// number -> integer [ "px" | "%" ]
void ReadPositionNumber(CTextReader& reader, CScenarioPosition& out) {
  const int32_t value = ReadInteger(reader);
  // The unit is optional, so it is consumed only if it is px or %. "50 %" stores a percent of 50,
  // while "50 px" and "50" both store the int 50; another token, such as the comma, is left for
  // the caller.
  const Token unit = Peek(reader);
  if (unit.kind == kTokenIdentifier && unit.text == "px") {
    reader.SkipToken();
  } else if (unit.IsOperator("%")) {
    reader.SkipToken();
    out.value = MakePercentVariant(value);
    return;
  }
  out.value = MakeIntVariant(value);
}

// number | "@" number, when the token opens either; the at-sign needs a number after it.
bool ReadPlainOrAtNumber(CTextReader& reader, CScenarioPosition& out, const Token& token, const char* atText,
                         int atLine) {
  // The token is the caller's peek and still waits in the reader, so a plain number goes whole to
  // ReadPositionNumber. On a false result nothing has been consumed.
  if (token.StartsNumber()) {
    ReadPositionNumber(reader, out);
    return true;
  }
  if (!token.IsOperator("@")) return false;
  reader.SkipToken();
  ExpectNumberAfter(reader, atText, atLine);
  out.at = true;
  ReadPositionNumber(reader, out);
  return true;
}

// position -> number | "@" number | "#" [ number | "@" number ] | PLACEMENT
void ReadPosition(CTextReader& reader, CScenarioPosition& out, const PlacementAxis& axis) {
  // The marks are reset but the value is not: a lone "#" keeps what the place held, so a command
  // must set its preset before the read.
  out.at = false;
  out.hash = false;
  const Token token = Peek(reader);
  if (ReadPlainOrAtNumber(reader, out, token, "@", axis.lineAfterAt)) return;
  if (token.IsOperator("#")) {
    reader.SkipToken();
    out.hash = true;
    // The result is ignored because the number after "#" is optional. "#@10" sets both marks and
    // the value 10; after "#" and a comma, the comma stays for the separator check.
    ReadPlainOrAtNumber(reader, out, Peek(reader), "#@", axis.lineAfterHashAt);
    return;
  }
  const Token word = Next(reader);
  // The match is exact, case included: on the x axis out_left is stored as OutLeft, while OutLeft
  // in the script is refused.
  for (const auto& [input, stored] : axis.words) {
    if (word.kind == kTokenIdentifier && word.text == input) {
      out.value = MakeStringVariant(stored);
      return;
    }
  }
  RefuseArgumentToken(axis.lineWord, PositionWords(axis), word.kind, word.text);
}

// Colours are packed as 0xAARRGGBB: red is 0xFFFF0000, and clear is the one entry with an alpha of
// 0.
struct ColorWord {
  const char* word;
  uint32_t color;
};
constexpr ColorWord kColorWords[] = {
    {"clear", 0x00000000u},  {"black", 0xFF000000u}, {"gray", 0xFF808080u},   {"silver", 0xFFC0C0C0u},
    {"white", 0xFFFFFFFFu},  {"red", 0xFFFF0000u},   {"lime", 0xFF00FF00u},   {"blue", 0xFF0000FFu},
    {"yellow", 0xFFFFFF00u}, {"aqua", 0xFF00FFFFu},  {"fuchsia", 0xFFFF00FFu}, {"maroon", 0xFF800000u},
    {"green", 0xFF008000u},  {"navy", 0xFF000080u},  {"olive", 0xFF808000u},  {"teal", 0xFF008080u},
    {"purple", 0xFF800080u},
};

constexpr const char* kHexWords = "\"#\" takes 3, 4, 6 or 8 hexadecimal digits";

// The value of a hexadecimal digit of the colour written; another character refuses it.
uint32_t HexValue(char c, const std::string& written) {
  // Gives 0 to 15, with both letter cases alike, so that ReadHexColor can shift digits together
  // without overlap.
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  RaiseScriptSyntaxError(kScenarioCompilerFile, kLineHexDigit,
                         QuoteForDetail("#" + written) + " is no colour: " + kHexWords);
}

// "#" HEX: rgb, rgba (each digit d as d * 16), RRGGBB or RRGGBBAA.
uint32_t ReadHexColor(CTextReader& reader) {
  const Token token = Next(reader);
  // Digits after "#" can arrive as any of these three kinds, depending on their characters: 123456
  // as an integer, ff8000 as an identifier, 80ff00 as a digit word.
  if (token.kind != kTokenInteger && token.kind != kTokenIdentifier && token.kind != kTokenDigitWord) {
    RefuseArgumentToken(kLineHexToken, "hexadecimal digits after \"#\"", token.kind, token.text);
  }
  uint32_t digits[8] = {};
  const size_t count = token.text.size();
  for (size_t i = 0; i < count; ++i) {
    // Characters past the eighth are checked but not stored. So a bad character is reported ahead
    // of a bad length, and the index stays inside the array.
    const uint32_t value = HexValue(token.text[i], token.text);
    if (i < 8) digits[i] = value;
  }
  // Joins two neighbouring digits into a byte: 8 and 0 give 8 << 4 | 0 = 128.
  const auto pair = [&](size_t i) { return digits[i] << 4 | digits[i + 1]; };
  switch (count) {
    // Each digit fills the high half of its byte and the low half stays 0: #f80 gives 0xFFF08000,
    // and #fff gives 0xFFF0F0F0.
    case 3: return 0xFF000000u | digits[0] << 20 | digits[1] << 12 | digits[2] << 4;
    case 4: return digits[3] << 28 | digits[0] << 20 | digits[1] << 12 | digits[2] << 4;
    case 6: return 0xFF000000u | pair(0) << 16 | pair(2) << 8 | pair(4);
    // The alpha is written last but stored in the top byte: for #11223380, pair(6) is 0x80 and the
    // colour is 0x80112233.
    case 8: return pair(6) << 24 | pair(0) << 16 | pair(2) << 8 | pair(4);
    default:
      RaiseScriptSyntaxError(kScenarioCompilerFile, kLineHexCount,
                             QuoteForDetail("#" + token.text) + " is no colour: " + kHexWords);
  }
}

// "RGB" "(" r "," g "," b ")" or "RGBA" "(" r "," g "," b "," a ")": the separators' lines,
// then the channels' range lines, in order.
uint32_t ReadChannelColor(CTextReader& reader, bool alpha) {
  // Entry 0 of a lines array belongs to "(" and entry i + 1 to the separator after channel i, so
  // it has one entry more than there are channels; a ranges array has one per channel.
  static constexpr int kRgbLines[] = {1173, 1176, 1179, 1182};
  static constexpr int kRgbRanges[] = {1184, 1185, 1186};
  static constexpr int kRgbaLines[] = {1195, 1198, 1201, 1204, 1207};
  static constexpr int kRgbaRanges[] = {1209, 1210, 1211, 1212};
  const int* lines = alpha ? kRgbaLines : kRgbLines;
  const int* ranges = alpha ? kRgbaRanges : kRgbRanges;
  static const char* const kChannels[] = {"red", "green", "blue", "alpha"};
  const int count = alpha ? 4 : 3;
  const std::string word = alpha ? "RGBA" : "RGB";
  // The alpha starts at 255, so RGB, which reads three channels, gives an opaque colour.
  int32_t channels[4] = {0, 0, 0, 255};
  Expect(reader, "(", lines[0], "after " + word);
  for (int i = 0; i < count; ++i) {
    channels[i] = ReadInteger(reader);
    Expect(reader, i + 1 < count ? "," : ")", lines[i + 1], "after the " + std::string(kChannels[i]) + " of " + word);
  }
  // Ranges are checked after the closing bracket, so a missing separator is reported ahead of a
  // value out of range. Of several bad channels the first is named.
  for (int i = 0; i < count; ++i) {
    if (channels[i] < 0 || channels[i] > 255) {
      RaiseScriptSyntaxError(
          kScenarioCompilerFile, ranges[i],
          "the " + std::string(kChannels[i]) + " of " + word + " is " + std::to_string(channels[i]) + ", not 0 to 255");
    }
  }
  // With every channel within 0 to 255 the shifted parts cannot overlap: RGBA(16,32,48,128) gives
  // 0x80102030.
  return static_cast<uint32_t>(channels[3]) << 24 | static_cast<uint32_t>(channels[0]) << 16 |
         static_cast<uint32_t>(channels[1]) << 8 | static_cast<uint32_t>(channels[2]);
}

uint32_t ReadColor(CTextReader& reader) {
  static constexpr int kLineColorToken = 1219;
  const Token token = Next(reader);
  // The "#" is consumed by now, so ReadHexColor starts at the digits.
  if (token.IsOperator("#")) return ReadHexColor(reader);
  if (token.kind == kTokenIdentifier) {
    for (const ColorWord& entry : kColorWords) {
      if (token.text == entry.word) return entry.color;
    }
    // These words are matched with their case, like the colour words: RGB is taken, rgb is
    // refused.
    if (token.text == "RGB") return ReadChannelColor(reader, false);
    if (token.text == "RGBA") return ReadChannelColor(reader, true);
  }
  RefuseArgumentToken(
      kLineColorToken,
      "a colour word (clear, black, gray, silver, white, red, lime, blue, yellow, aqua, fuchsia, maroon, green, "
      "navy, olive, teal, purple), \"#\" with 3, 4, 6 or 8 hexadecimal digits, RGB(r,g,b) or RGBA(r,g,b,a)",
      token.kind, token.text);
}

EasingFunction ReadCurve(CTextReader& reader) {
  // Serves both the match and the spelling suggestion. The message below spells the names out
  // again, so a new curve must be added there too, and EasingFromName must accept it.
  static const std::vector<std::string> kNames = {"Linear", "AccSin", "DecSin", "AccSig", "DecSig", "Acc2",
                                                  "Acc3",   "Acc4",   "Dec2",   "Dec3",   "Dec4"};
  const Token token = Next(reader);
  for (const std::string& name : kNames) {
    if (token.kind == kTokenIdentifier && token.text == name) return EasingFromName(name);
  }
  RefuseArgumentToken(
      kLineCurve,
      "one of the 11 curves (Linear, AccSin, DecSin, AccSig, DecSig, Acc2, Acc3, Acc4, Dec2, Dec3, Dec4)" +
          DidYouMean(token.text, kNames),
      token.kind, token.text);
}

// A channel word that the game takes as another channel than the game maker most likely meant:
// a group without its number, or with more after it ("SE_ALL" is SE0, not every SE channel).
template <typename Groups>
void WarnOfChannelWord(const CScriptLoader& loader, const CTextReader& reader, const std::string& word,
                       const std::string& channel, const Groups& groups) {
  std::string text = word + " is the channel " + channel;
  std::string lower = word;
  ToLowerPath(lower);
  for (const auto& [group, name] : groups) {
    std::string groupLower = group;
    ToLowerPath(groupLower);
    if (lower == groupLower) text += " (did you mean " + std::string(group) + "?)";
  }
  // The word is a name and holds no bracket itself, so a text without one means that no group
  // matched. SE_ALL gets the hint naming SE_All, SE_x this general one.
  if (text.find('(') == std::string::npos) text += " (a channel is BGM, SE or VOICE with its number)";
  loader.Warn(reader, text);
}

// A group word, or BGM, SE or VOICE followed by the channel's number (0 without digits).
std::string ReadSoundChannel(const CScriptLoader& loader, CTextReader& reader) {
  static const char* const kGroups[][2] = {{"BGM_All", "BGM*"}, {"SE_All", "SE*"}, {"VOICE_All", "VOICE*"}, {"All", "*"}};
  static const char* const kPrefixes[] = {"BGM", "SE", "VOICE"};
  static constexpr const char* kChannelWords =
      "a sound channel (BGM, SE or VOICE with its number, BGM_All, SE_All, VOICE_All or All)";
  std::string word;
  if (reader.ReadIdentifier(word) != kReadSuccess)
    RefuseNextToken(kScenarioCompilerFile, kLineChannel, kChannelWords, reader);
  // Groups are tried first: BGM_All also begins with BGM and would otherwise be read as BGM0 with
  // a warning.
  for (const auto& [input, name] : kGroups) {
    if (word == input) return name;
  }
  for (const char* prefix : kPrefixes) {
    const size_t length = std::strlen(prefix);
    if (word.compare(0, length, prefix) != 0) continue;
    // The number saturates: a channel number is never negative.
    uint64_t number = 0;
    size_t i = length;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
      // Clamping at every step bounds the next sum by 2147483647 * 10 + 9, well inside 64 bits.
      // SE99999999999 ends as SE2147483647.
      number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(word[i] - '0'), INT_MAX);
    }
    // Rebuilding the name from the number gives a channel one spelling: SE007 and SE7 both become
    // SE7, and a bare BGM becomes BGM0.
    const std::string channel = prefix + std::to_string(number);
    // Warns when no digit followed the prefix, as i then never moved, or when characters are left
    // over: SE1x still gives SE1.
    if (i == length || i < word.size()) WarnOfChannelWord(loader, reader, word, channel, kGroups);
    return channel;
  }
  RefuseWord(kScenarioCompilerFile, kLineChannel, kChannelWords, word);
}

// "(" x "," y ")" or "{" x "," y "}" into the list.
void ReadPoint(CTextReader& reader, std::vector<CIntPoint>& points, const char* close, int commaLine, int closeLine) {
  // The callers have already peeked at the opening bracket, so it is skipped unchecked. The
  // closing one differs between the kinds of point and is passed in.
  reader.SkipToken();
  const int32_t x = ReadInteger(reader);
  // A point joins the list only after its closing bracket, so size() + 1 is the number, counted
  // from 1, of the point being read.
  Expect(reader, ",", commaLine, "between the x and the y of point " + std::to_string(points.size() + 1));
  const int32_t y = ReadInteger(reader);
  Expect(reader, close, closeLine, "after point " + std::to_string(points.size() + 1));
  points.push_back({x, y});
}

// A path that ends with too few points, or the wrong number.
std::string PathCountWords(size_t count, const char* takes) {
  return "the path has " + std::to_string(count) + " point" + (count == 1 ? "" : "s") + "; it takes " + takes;
}

// The end of the text counts as no match, so a path cut short there leaves its loop and is then
// judged by its number of points.
bool NextIs(CTextReader& reader, const char* op) { return !reader.IsAtEnd() && Peek(reader).IsOperator(op); }

// path -> { "(" x "," y ")" [ "{" x "," y "}" [ "{" x "," y "}" ] ] }: anchor, two controls,
// anchor, and so on.
void ReadBezierPath(CTextReader& reader, std::vector<CIntPoint>& points) {
  points.clear();
  while (NextIs(reader, "(")) {
    ReadPoint(reader, points, ")", kLineBezierComma, kLineBezierClose);
    // An anchor without a control goes back to the loop condition; this is how the last anchor
    // ends the path.
    if (!NextIs(reader, "{")) continue;
    ReadPoint(reader, points, "}", kLineBezierControlComma, kLineBezierControlClose);
    if (NextIs(reader, "{")) ReadPoint(reader, points, "}", kLineBezierSecondComma, kLineBezierSecondClose);
  }
  // One anchor and three points for each further segment make 1 + 3 = 4, then 7, then 10. With 3
  // points the report carries the line for too few, with 5 or 6 the line for a wrong count.
  if (points.size() < 4 || points.size() % 3 != 1) {
    RaiseScriptSyntaxError(kScenarioCompilerFile, points.size() < 4 ? kLineBezierFew : kLineBezierCount,
                           PathCountWords(points.size(),
                                          "(x,y) anchors with two {x,y} controls between each two: 4, 7, "
                                          "10... points"));
  }
}

// path -> { "(" x "," y ")" "{" x "," y "}" }: points and their tangents.
void ReadHermitePath(CTextReader& reader, std::vector<CIntPoint>& points) {
  points.clear();
  while (NextIs(reader, "(")) {
    ReadPoint(reader, points, ")", kLineHermiteComma, kLineHermiteClose);
    if (NextIs(reader, "{")) ReadPoint(reader, points, "}", kLineHermiteTangentComma, kLineHermiteTangentClose);
  }
  // Points and tangents come in pairs, and two pairs are the least: 2 points are too few, 5 are an
  // odd count, 6 pass.
  if (points.size() < 4 || points.size() % 2 != 0) {
    RaiseScriptSyntaxError(
        kScenarioCompilerFile, points.size() < 4 ? kLineHermiteFew : kLineHermiteCount,
        PathCountWords(points.size(), "(x,y) points each with its {x,y} tangent: 4, 6, 8... points"));
  }
}

// Takes the two bare lower-case words; True or 1 falls through to the refusal.
bool ReadBoolean(CTextReader& reader) {
  const Token token = Next(reader);
  if (token.kind == kTokenIdentifier && token.text == "true") return true;
  if (token.kind == kTokenIdentifier && token.text == "false") return false;
  RefuseArgumentToken(kLineBoolean, "true or false", token.kind, token.text);
}

}  // namespace

// Hands back the caller's variable through the stored pointer, which is why a const argument can
// give a writable reference; that variable must outlive the read. get_if yields null when the
// variant holds a pointer to another type, and the error is raised before anything is written.
template <typename T>
T& CScenarioArgument::Out() const {
  static constexpr int kLineWrongPlace = 1;
  T* const* place = std::get_if<T*>(&m_out);
  if (!place) RaiseScriptInternalError(kScenarioCompilerFile, kLineWrongPlace);
  return **place;
}

void ReadScenarioArgument(CScriptLoader& loader, CTextReader& reader, const CScenarioArgument& argument) {
  // Names this argument in errors raised while it is read. The lambda can hold references because
  // loader and argument both outlive the scope.
  const CErrorSubjectScope subject([&loader, &argument] { return loader.DescribeArgument(argument.GetName()); });
  switch (argument.GetKind()) {
    // The right side of an assignment is evaluated first, so for kinds written this way a refused
    // value leaves the place as it was.
    case ArgInteger: argument.Out<int32_t>() = ReadInteger(reader); break;
    case ArgIntegerOrInvalid: ReadIntegerOrInvalid(reader, argument.Out<CIntegerOrInvalid>()); break;
    case ArgMarkedInteger: ReadMarkedInteger(reader, argument.Out<CMarkedInteger>()); break;
    case ArgText:
      if (reader.ReadLongStringLiteral(argument.Out<std::string>()) != kReadSuccess)
        RefuseNextToken(kScenarioCompilerFile, kLineText, "a text in double quotes", reader);
      break;
    case ArgWord:
      if (reader.ReadIdentifier(argument.Out<std::string>()) != kReadSuccess)
        RefuseNextToken(kScenarioCompilerFile, kLineWord, "a name (letters, digits and \"_\", unquoted)", reader);
      break;
    case ArgFilePath: {
      // Read into a local first, because the place receives the text joined to the loader's base
      // path, and that joined path is the one noted.
      std::string text;
      if (reader.ReadStringLiteral(text) != kReadSuccess)
        RefuseNextToken(kScenarioCompilerFile, kLineFilePath, "a file path in double quotes on one line", reader);
      argument.Out<std::string>() = CombinePath(loader.GetCurrentBasePath(), text);
      NoteNamedFile(CFilePath(argument.Out<std::string>()));
      break;
    }
    case ArgBoolean: argument.Out<bool>() = ReadBoolean(reader); break;
    // Both axes write the same place type; the table passed here decides the accepted words and
    // the report lines.
    case ArgPositionX: ReadPosition(reader, argument.Out<CScenarioPosition>(), kAxisX); break;
    case ArgPositionY: ReadPosition(reader, argument.Out<CScenarioPosition>(), kAxisY); break;
    case ArgColor: argument.Out<uint32_t>() = ReadColor(reader); break;
    case ArgCondition: loader.ReadCondition(reader, argument.Out<std::string>()); break;
    case ArgCurve: argument.Out<EasingFunction>() = ReadCurve(reader); break;
    case ArgSoundChannel: argument.Out<std::string>() = ReadSoundChannel(loader, reader); break;
    case ArgBezierPath: ReadBezierPath(reader, argument.Out<std::vector<CIntPoint>>()); break;
    case ArgHermitePath: ReadHermitePath(reader, argument.Out<std::vector<CIntPoint>>()); break;
  }
}

void ReadScenarioStatementEnd(CTextReader& reader) { Expect(reader, ";", kLineStatementEnd, "to end the statement"); }

void ReadScenarioSeparator(CTextReader& reader, const char* next) {
  const Token separator = Next(reader);
  const std::string where = "before the argument " + std::string(next);
  // A ")" here means the list ended early, so the message names the argument that is lacking.
  // Other tokens that are not a comma get the general refusal below.
  if (separator.IsOperator(")"))
    RefuseArgumentToken(kLineTooFew, "\",\" and the argument " + std::string(next) + " (one argument too few)",
                        separator.kind, separator.text);
  if (!separator.IsOperator(",")) RefuseArgumentToken(kLineSeparator, "\",\" " + where, separator.kind, separator.text);
}

// arguments -> "(" [ argument { "," argument } ] ")" ";"
void ReadScenarioArguments(CScriptLoader& loader, CTextReader& reader, std::span<const CScenarioArgument> arguments) {
  Expect(reader, "(", kLineListOpen, "to open the argument list");
  // The request list fixes the count, not the text: for two arguments the loop reads value, comma,
  // value. Places fill as it goes, so a refusal at the second value leaves the first one written.
  for (size_t i = 0; i < arguments.size(); ++i) {
    ReadScenarioArgument(loader, reader, arguments[i]);
    if (i + 1 < arguments.size()) ReadScenarioSeparator(reader, arguments[i + 1].GetName());
  }
  // One argument too many stops here, as a comma where ")" is due.
  Expect(reader, ")", kLineListClose,
         arguments.empty() ? std::string("(the command takes no argument)")
                           : "after the last argument " + std::string(arguments.back().GetName()));
  ReadScenarioStatementEnd(reader);
}

void ReadScenarioArguments(CScriptLoader& loader, CTextReader& reader,
                           std::initializer_list<CScenarioArgument> arguments) {
  // The explicit span selects the overload above. It points into the initializer list's own array,
  // which lasts for the call, so the span must not be kept.
  ReadScenarioArguments(loader, reader, std::span<const CScenarioArgument>(arguments.begin(), arguments.size()));
}

}  // namespace kvq
