/*
 * Turns tokens into typed literal values by recursive descent. ParseLiteralValue takes one token
 * and passes numbers, words and operators to helpers, which pull the further tokens their form
 * needs and leave the source just behind the literal. A command literal calls ParseLiteralValue
 * again for its parameters, with its depth kept in g_commandNesting. CValueReader applies the same
 * grammar to a byte buffer and matches the values against what the caller asked for. Grammar
 * errors leave through RaiseScriptSyntaxError with a file code and report line, so the helpers do
 * not return them.
 */
#include "script/values/value_reader.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/shift_jis.h"
#include "platform/sjis_utf8.h"
#include "platform/stack_room.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kLiteralFileCode = 20521;
constexpr int kReaderFileCode = 20517;
// Fixed report lines of the literal grammar.
constexpr int kLineBadToken = 1;
constexpr int kLineLeadingZero = 2;
constexpr int kLineFraction = 3;
constexpr int kLineBareWord = 4;
constexpr int kLineComponent = 5;
constexpr int kLineHexColor = 6;
constexpr int kLineSign = 7;
constexpr int kLineCommandName = 8;
constexpr int kLineCommandList = 9;
constexpr int kLineCommandAgain = 10;
constexpr int kLineSignedInt = 11;
constexpr int kLineSingleQuoted = 12;
constexpr int kLineNesting = 13;

// Command literals nest by recursion, as deep as the stack can grow; a literal is refused only
// where no more stack can be had.
constexpr size_t kLiteralStackRoom = size_t{64} << 10;
// Depth of the command literal being read; literals are read on the main thread only.
int g_commandNesting = 0;
// Fixed report lines of the value reader.
constexpr int kLineWrongKind = 1;
constexpr int kLineEmptyList = 2;
constexpr int kLineComma = 3;
constexpr int kLineListAgain = 4;
constexpr int kLineMissingFile = 5;

[[noreturn]] void LiteralError(int line) { RaiseScriptSyntaxError(kLiteralFileCode, line); }
[[noreturn]] void LiteralError(int line, const std::string& what) { RaiseScriptSyntaxError(kLiteralFileCode, line, what); }

struct NamedColor {
  const char* name;
  uint32_t argb;
};

constexpr NamedColor kColorNames[] = {
    {"clear", 0x00000000},  {"black", 0xFF000000}, {"gray", 0xFF808080},    {"silver", 0xFFC0C0C0},
    {"white", 0xFFFFFFFF},  {"red", 0xFFFF0000},   {"lime", 0xFF00FF00},    {"blue", 0xFF0000FF},
    {"yellow", 0xFFFFFF00}, {"aqua", 0xFF00FFFF},  {"fuchsia", 0xFFFF00FF}, {"maroon", 0xFF800000},
    {"green", 0xFF008000},  {"navy", 0xFF000080},  {"olive", 0xFF808000},   {"teal", 0xFF008080},
    {"purple", 0xFF800080},
};

// Matching is exact, so "Red" finds nothing. The pointer leads into the constant table and is
// never freed.
const NamedColor* FindColorName(const std::string& word) {
  for (const NamedColor& color : kColorNames) {
    if (word == color.name) return &color;
  }
  return nullptr;
}

// Consumes the next token when it is exactly the operator op.
bool TakeOperator(CTokenSource& source, const char* op) {
  // Peeking first leaves a token that does not match for the next read, which lets callers try an
  // optional part such as "%".
  std::string text;
  if (source.PeekToken(text) != kTokenOperator || text != op) return false;
  source.SkipToken();
  return true;
}

void RequireOperator(CTokenSource& source, const char* op, int line) {
  if (source.ExpectOperator(op) != kReadSuccess) {
    std::string text;
    source.PeekToken(text);
    LiteralError(line, "expected \"" + std::string(op) + "\" in a literal, found " + QuoteForDetail(text));
  }
}

// Negates in unsigned arithmetic, because negating the lowest int32_t overflows as a signed
// operation. Here 0x80000000 comes back as itself and 5 becomes -5.
int32_t NegateWrapped(int32_t value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(value)); }

// number -> integer [ "." integer ] [ "%" ], the integer part already read.
void ReadNumber(CTokenSource& source, const std::string& digits, CVariant& result) {
  int32_t integer = 0;
  if (!ParseDecimal(digits, integer)) LiteralError(kLineLeadingZero);
  // For 12.5% the integer part 12 and the fraction 0.5 add up to 12.5, and the "%" then stores a
  // percent of 12.5; nothing is divided by 100 here.
  if (TakeOperator(source, ".")) {
    std::string fractionDigits;
    double fraction = 0.0;
    if (source.NextToken(fractionDigits) != kTokenInteger || !ParseFraction(fractionDigits, fraction)) {
      LiteralError(kLineFraction);
    }
    const double value = integer + fraction;
    if (TakeOperator(source, "%")) {
      result.SetPercent(value);
    } else {
      result.SetFloat(value);
    }
  } else if (TakeOperator(source, "%")) {
    result.SetPercent(integer);
  } else {
    result.SetInt(integer);
  }
}

// signed -> ("+" | "-") number; the sign applies to the whole value.
void ReadSignedNumber(CTokenSource& source, bool negative, CVariant& result) {
  // The magnitude is read first and the finished value negated. For -1.5 that is 1 + 0.5, then
  // -1.5; a sign put on the integer part alone would give -0.5. A second sign is refused, since
  // the next token must be an integer.
  std::string digits;
  if (source.NextToken(digits) != kTokenInteger) LiteralError(kLineSign);
  ReadNumber(source, digits, result);
  if (!negative) return;
  if (result.GetKind() == kKindInt) {
    result.SetInt(NegateWrapped(result.GetInt()));
  } else if (result.GetKind() == kKindFloat) {
    result.SetFloat(-result.GetDouble());
  } else {
    result.SetPercent(-result.GetDouble());
  }
}

int32_t ReadComponent(CTokenSource& source) {
  int32_t value = 0;
  ReadSignedInt(source, value);
  if (value < 0 || value > 255) {
    LiteralError(kLineComponent, "a color component must be 0 to 255, not " + std::to_string(value));
  }
  return value;
}

// RGB "(" r "," g "," b ")" and RGBA "(" r "," g "," b "," a ")", components 0 to 255.
uint32_t ReadColorCall(CTokenSource& source, bool withAlpha) {
  RequireOperator(source, "(", kLineComponent);
  // Each component is read in its own statement because the reads consume tokens and must run from
  // left to right. RGB(255, 128, 0) gives 0xFFFF8000; RGBA(255, 128, 0, 64) gives 0x40FF8000, the
  // last component landing in the top byte.
  const uint32_t r = static_cast<uint32_t>(ReadComponent(source));
  RequireOperator(source, ",", kLineComponent);
  const uint32_t g = static_cast<uint32_t>(ReadComponent(source));
  RequireOperator(source, ",", kLineComponent);
  const uint32_t b = static_cast<uint32_t>(ReadComponent(source));
  uint32_t a = 255;
  if (withAlpha) {
    RequireOperator(source, ",", kLineComponent);
    a = static_cast<uint32_t>(ReadComponent(source));
  }
  RequireOperator(source, ")", kLineComponent);
  return a << 24 | r << 16 | g << 8 | b;
}

// The order of the tests matters: fixed words come before bare words, so red stays a colour and
// RGB without its "(" stays an error even where bare words are allowed.
void ReadWord(CTokenSource& source, const std::string& word, bool allowBareWords, CVariant& result) {
  if (word == "true" || word == "false") {
    result.SetBool(word == "true");
  } else if (const NamedColor* color = FindColorName(word)) {
    result.SetColor(color->argb);
  } else if (word == "RGB" || word == "RGBA") {
    result.SetColor(ReadColorCall(source, word == "RGBA"));
  } else if (allowBareWords) {
    result.SetString(word);
  } else {
    LiteralError(kLineBareWord, QuoteForDetail(word) + " is no value (a string needs quotes; colors are named, #RRGGBB or RGB(r, g, b))");
  }
}

// c must be a hexadecimal digit, which ReadHexColor checks first; another character would yield a
// meaningless number. "F" and "f" both give 15.
int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(c) - 'a' + 10;
}

// "#" followed by 3 (RGB), 4 (RGBA), 6 (RRGGBB) or 8 (RRGGBBAA) hexadecimal digits.
[[noreturn]] void HexColorError(const std::string& digits) {
  LiteralError(kLineHexColor, QuoteForDetail("#" + digits) + " is no color: \"#\" takes 3, 4, 6 or 8 hexadecimal digits");
}

uint32_t ReadHexColor(CTokenSource& source) {
  std::string digits;
  const int kind = source.NextToken(digits);
  // Hexadecimal digits can look like a number (808080), a word (FF0000) or digits running into
  // letters (80FF00), hence three accepted token kinds.
  if (kind != kTokenInteger && kind != kTokenIdentifier && kind != kTokenDigitWord) HexColorError(digits);
  uint32_t value = 0;
  for (unsigned char c : digits) {
    if (!std::isxdigit(c)) HexColorError(digits);
    value = value << 4 | static_cast<uint32_t>(HexDigit(c));
  }
  const auto nibble = [&digits](size_t i) {
    return static_cast<uint32_t>(HexDigit(static_cast<unsigned char>(digits[i])));
  };
  switch (digits.size()) {
    case 3: return 0xFF000000u | nibble(0) << 20 | nibble(1) << 12 | nibble(2) << 4;
    case 4: return nibble(3) << 28 | nibble(0) << 20 | nibble(1) << 12 | nibble(2) << 4;
    case 6: return 0xFF000000u | value;
    // Alpha is written last but stored on top: #11223344 becomes 0x44000000 | 0x00112233, which is
    // 0x44112233.
    case 8: return value << 24 | value >> 8;
    default: HexColorError(digits);
  }
}

void ReadOperatorLiteral(CTokenSource& source, const std::string& op, bool allowSingleQuoted, bool allowBareWords,
                         CVariant& result) {
  if (op == "#") {
    result.SetColor(ReadHexColor(source));
  } else if (op == "+" || op == "-") {
    ReadSignedNumber(source, op == "-", result);
  } else if (op == "@") {
    std::string name;
    if (source.NextToken(name) != kTokenIdentifier) LiteralError(kLineCommandName);
    CCommandValue command;
    // Both permissions travel down, so parameters nested at any depth follow the rules given for
    // the outermost literal.
    ParseCommandLiteral(source, name, command, allowSingleQuoted, allowBareWords);
    result.SetCommand(std::move(command));
  } else {
    LiteralError(kLineBadToken);
  }
}

}  // namespace

bool IsLiteralWord(const std::string& word) {
  return word == "true" || word == "false" || FindColorName(word) != nullptr;
}

void ParseLiteralValue(CTokenSource& source, CVariant& result, bool allowSingleQuoted, bool allowBareWords) {
  std::string text;
  // Only one literal is taken: from 1 + 2 the result is 1 and the "+" stays unread.
  switch (source.NextToken(text)) {
    case kTokenInteger: ReadNumber(source, text, result); return;
    case kTokenIdentifier: ReadWord(source, text, allowBareWords, result); return;
    case kTokenString: result.SetString(text); return;
    case kTokenChar:
      if (!allowSingleQuoted) {
        LiteralError(kLineSingleQuoted, "'" + SjisToUtf8(text) + "' is no literal: single quotes do not make a string "
                                        "here, write it in double quotes, " + QuoteForDetail(text));
      }
      result.SetString(text);
      return;
    case kTokenOperator: ReadOperatorLiteral(source, text, allowSingleQuoted, allowBareWords, result); return;
    default: LiteralError(kLineBadToken);
  }
}

void ReadSignedInt(CTokenSource& source, int32_t& result) {
  std::string text;
  const int kind = source.NextToken(text);
  bool negative = false;
  if (kind == kTokenOperator) {
    if (text != "+" && text != "-") LiteralError(kLineSignedInt);
    negative = text == "-";
    if (source.ReadInteger(text) != kReadSuccess) LiteralError(kLineSignedInt);
  } else if (kind != kTokenInteger) {
    LiteralError(kLineSignedInt);
  }
  int32_t value = 0;
  if (!ParseDecimal(text, value)) LiteralError(kLineLeadingZero);
  // result is written last, so a failed read leaves the caller's variable as it was. Reading stops
  // after the digits: 1.5 gives 1 and leaves the ".".
  result = negative ? NegateWrapped(value) : value;
}

namespace {

// The parameters of a command literal, after its "(": name "=" literal { "," name "=" literal } ")".
void ReadCommandParams(CTokenSource& source, CCommandValue& result, bool allowSingleQuoted, bool allowBareWords) {
  std::string text;
  for (;;) {
    std::string param;
    // A ")" is an error at this point: the caller has already dealt with the empty list, and a
    // comma must be followed by another parameter, so (a=1,) is refused.
    if (source.NextToken(param) != kTokenIdentifier) LiteralError(kLineCommandList);
    RequireOperator(source, "=", kLineCommandList);
    CVariant value;
    ParseLiteralValue(source, value, allowSingleQuoted, allowBareWords);
    result.AddParam(param, std::move(value));
    if (source.NextToken(text) != kTokenOperator) LiteralError(kLineCommandList);
    if (text == ")") return;
    if (text != ",") LiteralError(kLineCommandList);
  }
}

}  // namespace

// command -> "(" [ name "=" literal { "," name "=" literal } ] ")"
void ParseCommandLiteral(CTokenSource& source, const std::string& name, CCommandValue& result, bool allowSingleQuoted,
                         bool allowBareWords) {
  result = CCommandValue(name);
  RequireOperator(source, "(", kLineCommandList);
  if (TakeOperator(source, ")")) return;
  // The destructor lowers the depth on every way out, exceptions included; a depth left raised
  // would make a later outermost literal take itself for a nested one. The guard stands outside
  // the try, so its level still counts in the handler: in @a(x=@b(y=)) the inner literal fails at
  // depth 2 and rethrows, the outer one sees 1 and reports.
  struct Nesting {
    Nesting() { ++g_commandNesting; }
    ~Nesting() { --g_commandNesting; }
  } nesting;
  try {
    // A refusal for lack of stack is raised inside the try, so it travels outwards like any other
    // error in the parameters.
    if (!RunWithStackRoom(kLiteralStackRoom, [&] { ReadCommandParams(source, result, allowSingleQuoted, allowBareWords); }))
      LiteralError(kLineNesting);
  } catch (const CException&) {
    // The outermost literal reports the failure once more; the levels inside it pass it on, so
    // one error shows two boxes however deep it lies.
    if (g_commandNesting > 1) throw;
    LiteralError(kLineCommandAgain);
  }
}

CValueReader::CValueReader(const char* data, int length) : m_reader(data, length, true) {
  // The grammar recognises its punctuation only as operator tokens, so the operators must be set
  // before the first read.
  m_reader.SetOperators(InitDefaultOperators());
}

bool CValueReader::ReadBool(bool& result) {
  CVariant value;
  // A malformed literal throws; false only means a well-formed one of another kind. result is then
  // unchanged, but a following ReadInt would read the next literal, not this one.
  ParseLiteralValue(m_reader, value, false, false);
  if (value.GetKind() != kKindBool) return false;
  result = value.GetBool();
  return true;
}

bool CValueReader::ReadInt(int32_t& result) {
  CVariant value;
  ParseLiteralValue(m_reader, value, false, false);
  if (value.GetKind() != kKindInt) return false;
  result = value.GetInt();
  return true;
}

bool CValueReader::IsNextSymbol(const std::string& text) {
  std::string token;
  return m_reader.NextToken(token) == kTokenOperator && token == text;
}

void CValueReader::ReadList(std::initializer_list<CLiteralTarget> targets) {
  if (targets.size() == 0) RaiseScriptSyntaxError(kReaderFileCode, kLineEmptyList);
  try {
    for (const CLiteralTarget* target = targets.begin(); target != targets.end(); ++target) {
      if (target != targets.begin() && m_reader.ExpectOperator(",") != kReadSuccess) {
        RaiseScriptSyntaxError(kReaderFileCode, kLineComma);
      }
      CVariant value;
      ParseLiteralValue(m_reader, value, false, false);
      // Targets are filled as the list is read, so an error at the third literal leaves the first
      // two already stored.
      ConvertLiteral(*target, value);
    }
  } catch (const CException&) {
    RaiseScriptSyntaxError(kReaderFileCode, kLineListAgain);
  }
}

void CValueReader::ConvertLiteral(const CLiteralTarget& target, const CVariant& value) {
  // The two file-path codes are CLiteralTarget's own, so they are picked out before
  // StoreRequestedValue gets the rest.
  if (target.GetCode() == CLiteralTarget::kParamExistingFile ||
      target.GetCode() == CLiteralTarget::kParamOptionalFile) {
    ConvertFilePath(target, value);
  } else if (!StoreRequestedValue(target.GetCode(), target.GetOutput(), value)) {
    RaiseScriptSyntaxError(kReaderFileCode, kLineWrongKind);
  }
}

void CValueReader::ConvertFilePath(const CLiteralTarget& target, const CVariant& value) {
  if (value.GetKind() != kKindString) RaiseScriptSyntaxError(kReaderFileCode, kLineWrongKind);
  // The cast relies on CLiteralTarget's constructors: the one taking a CFilePath is what sets a
  // file code, and the float one narrows any code passed to it to float or percent.
  CFilePath& path = *static_cast<CFilePath*>(target.GetOutput());
  if (value.GetString().empty() && target.GetCode() == CLiteralTarget::kParamOptionalFile) {
    path = CFilePath();
    return;
  }
  CFilePath combined(CombinePath(m_baseDirectory, value.GetString()));
  // The lookup works on a local path and the target is assigned only after code 0, so a missing
  // file leaves its old path in place.
  const uint32_t code = CheckArchiveEntry(combined);
  if (code != 0) RaiseLoadError(kReaderFileCode, kLineMissingFile, code);
  path = combined;
}

}  // namespace kvq
