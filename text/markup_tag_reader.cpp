/*
 * Turns a tag into a name and a map of attribute values, checks both against the dialect's rules,
 * and applies font attributes to a CFontState. ReadTag only collects: a value's kind is judged
 * when one of the value readers asks for it, so CheckTag and ApplyFontTag come afterwards. In
 * version 100 a value stays raw text until then; in other versions it is parsed at once into a
 * literal. The tag reader's refusals go through Raise, which does not return, with the error line
 * the dialect gives for the case. Dialect and settings are held by reference and must outlive the
 * reader.
 */
#include "text/markup_tag_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"
#include "text/font_definitions.h"
#include "text/text_style.h"

namespace kvq {
namespace {

// Compared for equality: versions 99 and 101 take the literal path.
constexpr int32_t kVersionRawValues = 100;
constexpr int32_t kVersionWithoutType = 500;

// A version-100 value read as one literal.
CVariant RawLiteral(const std::string& raw) {
  CTextReader reader(raw, false);
  reader.SetOperators(InitDefaultOperators());
  CVariant value;
  ParseLiteralValue(reader, value, true, false);
  return value;
}

// The version-100 readers take a literal's value without a kind check;
// a literal of another kind gives its number, or 0.
double RawNumber(const CVariant& value) {
  // A colour passes through int32_t, so one with its top bit set gives a negative number. A
  // percent gives its plain number, 50 for 50%.
  switch (value.GetKind()) {
    case kKindBool: return value.GetBool() ? 1 : 0;
    case kKindInt: return value.GetInt();
    case kKindFloat:
    case kKindPercent: return value.GetDouble();
    case kKindColor: return static_cast<int32_t>(value.GetColor());
    default: return 0;
  }
}

// A version-100 value: a plain token without ">", or the raw text after an
// opening quote (one of quotes) up to the next double quote or ">", which is
// left unread.
enum RawValueForm { kRawValueNone, kRawValueToken, kRawValueQuoted };

RawValueForm ReadRawValue(CTextReader& reader, std::string& raw, const char* quotes) {
  const CTokenPosition start = reader.SavePosition();
  // A token holding ">" has run into the end of the tag and is not taken.
  if (reader.NextToken(raw) >= kTokenInteger && raw.find('>') == std::string::npos) return kRawValueToken;
  // The token attempt has moved the reader, so the quoted form starts over from the same place.
  reader.RestorePosition(start);
  reader.SkipWhitespace();
  const char* p = reader.GetCursor();
  if (p == reader.GetTextEnd() || std::strchr(quotes, *p) == nullptr) return kRawValueNone;
  // Drops the opening quote. The cursor will stop on the closing double quote or ">", which the
  // two dialects then treat differently.
  const char* end = ++p;
  while (end < reader.GetTextEnd() && *end != '"' && *end != '>') ++end;
  raw.assign(p, end);
  reader.SetCursor(end);
  return kRawValueQuoted;
}

bool TakesAttribute(const char* names, const std::string& name) {
  // Blanks on both sides make only whole names match: "size" is found in "size time", "siz" is
  // not. An empty list matches no attribute name.
  const std::string padded = std::string(" ") + names + " ";
  return padded.find(" " + name + " ") != std::string::npos;
}

// A tag as a refusal shows it: "<FONT>", "</FONT>".
std::string ShownTag(const std::string& name) { return "<" + SjisToUtf8(name) + ">"; }

// What stands at the reader's cursor, as a refusal names it.
std::string FoundWords(CTextReader& reader) {
  // The last case below moves the reader past blanks. Callers raise with these words at once, so
  // nothing reads on from there.
  std::string text;
  const int kind = reader.PeekToken(text);
  if (kind == kReadEndOfText) return "the end of the text";
  if (kind == kTokenString) return "the text " + QuoteForDetail(text);
  if (kind == kTokenChar) return QuoteForDetail("'" + text + "'");
  if (kind >= kTokenInteger) return QuoteForDetail(text);
  // A quote that is never closed: the quote itself.
  reader.SkipWhitespace();
  return QuoteForDetail(std::string(1, *reader.GetCursor()));
}

constexpr const char* kLessThanWords = "\"&<\" writes the character \"<\"";

}  // namespace

void CMarkupTagReader::Raise(int line, const std::string& what) const {
  // The file comes from the dialect, so the same code reports different places for the two
  // markups.
  RaiseScriptSyntaxError(m_dialect.lines.file, line, what);
}

std::string CMarkupAttribute::Subject() const { return ShownTag(tag) + " " + SjisToUtf8(name); }

bool CMarkupTagReader::IsRawVersion() const { return m_settings.version == kVersionRawValues; }

void CMarkupTagReader::ReadTag(const std::string& markup, size_t& pos, std::string& name,
                               CMarkupAttributeMap& attributes) const {
  // The reader starts at pos, not at the start of the markup, so its cursor offset is the distance
  // pos has to move.
  CTextReader reader(markup.data() + pos, static_cast<int>(markup.size() - pos), false);
  reader.SetOperators(InitDefaultOperators());
  if (reader.ReadIdentifier(name) != kReadSuccess) {
    if (reader.ExpectOperator("/") != kReadSuccess) {
      Raise(m_dialect.lines.noTagName,
            "expected a tag name after \"<\", found " + FoundWords(reader) + " (" + kLessThanWords + ")");
    }
    if (reader.ReadIdentifier(name) != kReadSuccess) {
      Raise(m_dialect.lines.slashWithoutName, "expected a tag name after \"</\", found " + FoundWords(reader));
    }
    // The slash stays in the name, so a closing tag is looked up under its own rule, such as
    // "/FONT".
    name.insert(0, "/");
  }
  ReadAttributes(reader, name, attributes);
  // Reached only when the tag was read whole; a refusal leaves pos alone. With "<FONT size=8>abc"
  // and pos 1, the reader takes 12 characters and pos becomes 13, the "a".
  pos += static_cast<size_t>(reader.GetCursor() - reader.GetTextStart());
}

void CMarkupTagReader::ReadAttributes(CTextReader& reader, const std::string& tag,
                                      CMarkupAttributeMap& attributes) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  bool afterWord = false;  // the value just read was a bare word, which a second word may have followed
  // Each pass stores one attribute or leaves at ">". The map is not cleared first, so entries the
  // caller left in it remain.
  for (;;) {
    const char* cursor = reader.GetCursor();
    // In the lax dialect ReadRawValue leaves a closing double quote unread, and this step passes
    // over it. Only one quote directly at the cursor is skipped in each pass.
    if (m_dialect.laxQuotes && cursor < reader.GetTextEnd() && (*cursor == '\'' || *cursor == '"')) {
      reader.SetCursor(cursor + 1);
    }
    if (reader.IsAtEnd()) {
      Raise(lines.endInsideTag,
            "the tag " + ShownTag(tag) + " is not closed: expected \">\" before the end of the text");
    }
    if (reader.ExpectOperator(">") == kReadSuccess) return;
    std::string key;
    if (reader.ReadIdentifier(key) != kReadSuccess) {
      Raise(lines.noAttributeName, ShownTag(tag) + ": expected an attribute name or \">\", found " + FoundWords(reader) +
                                       AttributeHint(tag, afterWord));
    }
    if (reader.ExpectOperator("=") != kReadSuccess) {
      Raise(lines.noEquals, ShownTag(tag) + ": expected \"=\" after the attribute " + QuoteForDetail(key) + ", found " +
                                FoundWords(reader) + AttributeHint(tag, afterWord));
    }
    CMarkupAttribute attribute;
    // Tag and name are set before the value is read, because a refusal inside ReadValue already
    // builds its words from them.
    attribute.tag = tag;
    attribute.name = key;
    afterWord = ReadValue(reader, attribute);
    attributes[key] = std::move(attribute);
  }
}

bool CMarkupTagReader::ReadValue(CTextReader& reader, CMarkupAttribute& attribute) const {
  if (!IsRawVersion()) {
    // While this scope lives, an error raised by the literal parser can name the attribute.
    const CErrorSubjectScope subject([&attribute] { return attribute.Subject(); });
    ParseLiteralValue(reader, attribute.value, true, false);
    return false;
  }
  // Kept so that a refusal describes what followed "=", wherever the attempts to read it left the
  // reader.
  const CTokenPosition start = reader.SavePosition();
  const auto refuse = [&](const char* expected) {
    reader.RestorePosition(start);
    Raise(m_dialect.lines.noQuote,
          attribute.Subject() + ": expected a value after \"=\", found " + FoundWords(reader) + expected);
  };
  reader.SkipWhitespace();
  const char* cursor = reader.GetCursor();
  // Looked at before reading, since ReadRawValue does not report which quote opened the value or
  // whether a plain token began with one.
  const bool quoted = cursor < reader.GetTextEnd() && (*cursor == '\'' || *cursor == '"');
  if (m_dialect.laxQuotes) {
    if (ReadRawValue(reader, attribute.raw, "'\"") == kRawValueNone) refuse("");
    return !quoted;
  }
  const char* strict = " (a word, or a value in double quotes)";
  // Must come before ReadRawValue, whose token attempt does not look at the opening character.
  if (quoted && *cursor == '\'') refuse(strict);
  const RawValueForm form = ReadRawValue(reader, attribute.raw, "\"");
  if (form == kRawValueNone) refuse(strict);
  // A ">" ends the tag.
  const char* end = reader.GetCursor();
  // The strict dialect takes the closing quote here, as ReadAttributes skips none for it. If the
  // text stopped at ">" instead, that is left for ReadAttributes to end the tag with.
  if (form == kRawValueQuoted && end < reader.GetTextEnd() && *end == '"') reader.SetCursor(end + 1);
  return !quoted;
}

const CMarkupTagRule* CMarkupTagReader::FindRule(const std::string& name) const {
  // Names are compared byte for byte, so case matters, and the first match wins. The result points
  // into the dialect's rules.
  const auto rule = std::find_if(m_dialect.rules.begin(), m_dialect.rules.end(),
                                 [&name](const CMarkupTagRule& entry) { return name == entry.name; });
  return rule == m_dialect.rules.end() ? nullptr : &*rule;
}

std::string CMarkupTagReader::AttributeHint(const std::string& tag, bool afterWord) const {
  // Tested first because the bare word is the likelier cause: in "color=dark red" the value is
  // "dark", and "red" is then read as an attribute name without "=".
  if (afterWord) {
    const char* quote = m_dialect.laxQuotes ? "'" : "\"";
    return std::string(" (in a scenario, or a script of version 100, a value of more than one word is quoted: "
                       "color=") + quote + "#FFE080" + quote + ")";
  }
  const CMarkupTagRule* rule = FindRule(tag);
  // Possible here, since attributes are read before CheckTag has looked the name up.
  if (rule == nullptr) return "";
  if (*rule->usage == '\0') return "; " + ShownTag(tag) + " takes no attributes";
  return "; " + ShownTag(tag) + " takes " + rule->usage;
}

void CMarkupTagReader::RefuseAttribute(int line, const std::string& tag, const std::string& name) const {
  const CMarkupTagRule* rule = FindRule(tag);
  // Callers pass fixed names such as "TYPE" too, so a dialect without that rule is covered here.
  if (rule == nullptr || *rule->usage == '\0') {
    Raise(line, ShownTag(tag) + " takes no attributes, found " + QuoteForDetail(name));
  }
  Raise(line, ShownTag(tag) + " takes no attribute " + QuoteForDetail(name) + "; it takes " + rule->usage);
}

void CMarkupTagReader::RefuseValue(int line, const CMarkupAttribute& value, const char* expected) const {
  // Shows the parsed literal, which version 100 never fills. The value readers therefore call this
  // only on their paths for other versions.
  Raise(line, value.Subject() + ": expected " + expected + ", found " + SjisToUtf8(value.value.ToText()));
}

const CMarkupTagRule& CMarkupTagReader::CheckTag(const std::string& name, const CMarkupAttributeMap& attributes) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  const CMarkupTagRule* rule = FindRule(name);
  if (rule == nullptr) {
    std::string known;
    for (const CMarkupTagRule& entry : m_dialect.rules) {
      // Closing tags are left out of the list; the message mentions their form once at its end.
      if (!entry.closing) known += std::string(known.empty() ? "" : ", ") + entry.name;
    }
    Raise(lines.unknownTag, QuoteForDetail("<" + name + ">") + " is no tag of the " + m_dialect.name + " (its tags: " +
                                known + ", and closing tags as </FONT>); " + kLessThanWords);
  }
  // Matches by code, so the opening and the closing tag are both refused, each with its own line.
  // Version 499 still takes them, 500 does not.
  if (rule->code == kMarkupType && m_settings.version >= kVersionWithoutType) {
    Raise(rule->closing ? lines.closeTypeInNewScript : lines.typeInNewScript,
          QuoteForDetail("<" + name + ">") +
              " is no tag in scripts of version 500 and later: <FONT> takes its speed, interval and sound, and its "
              "style as effect");
  }
  // Null leaves the check to ApplyFontAttribute, while an empty list refuses every attribute. The
  // map is sorted, so the name refused is the first in byte order, not the first written.
  if (rule->attributes != nullptr) {
    for (const auto& entry : attributes) {
      if (!TakesAttribute(rule->attributes, entry.first)) RefuseAttribute(rule->misuseLine, name, entry.first);
    }
  }
  return *rule;
}

void CMarkupTagReader::ApplyFontTag(CFontState& font, int32_t code, const CMarkupAttributeMap& attributes) const {
  // Runs in byte order of the names, whatever order the tag has: "style" comes after "color",
  // "face" and "size" but before "under". Attributes applied before a refusal stay in font.
  for (const auto& [key, value] : attributes) ApplyFontAttribute(font, key, value, code == kMarkupType);
  // Set after the attributes, so a bold tag with bold=false still ends up bold. The font and type
  // codes add nothing of their own.
  if (code == kMarkupBold) font.bold = 1;
  if (code == kMarkupItalic) font.italic = 1;
  if (code == kMarkupStrike) font.strike = 1;
  if (code == kMarkupUnder) font.under = 1;
}

void CMarkupTagReader::ApplyFontAttribute(CFontState& font, const std::string& name, const CMarkupAttribute& value,
                                          bool typeTag) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  // The branches depend on their order. Speed, interval, sound and the effect name serve both
  // kinds of tag; the typeTag branch then refuses everything else for a type tag, so the branches
  // below it see font tags only.
  if (name == "speed") {
    // A percent is taken of the base before scaling: 50% of a base speed of 200 is 100, and a
    // scale of 1.5 makes it 150.
    font.speed = Scaled(ReadSize(value, m_settings.baseSpeed));
  } else if (name == "interval") {
    font.interval = Scaled(ReadSize(value, m_settings.baseInterval));
  } else if (name == "sound") {
    // The file name is joined to the base path here, so the font state holds the joined path.
    font.sound = ReadFile(value);
  } else if (name == (typeTag ? "style" : "effect")) {
    const std::string effect = ReadString(value);
    // TextEffectCodeFromName is given only the effect's name, so the scope supplies the attribute
    // for an error it raises.
    const CErrorSubjectScope subject([&value] { return value.Subject(); });
    font.effect = TextEffectCodeFromName(effect);
  } else if (typeTag) {
    RefuseAttribute(lines.typeAttribute, "TYPE", name);
  } else if (name == "color" || name == "shadow" || name == "rim") {
    uint32_t& target = name == "color" ? font.color : name == "shadow" ? font.shadow : font.rim;
    target = ReadColor(value);
  } else if (name == "size") {
    // Unlike speed and interval, a size is not multiplied by the scale.
    font.size = ReadSize(value, m_settings.baseSize);
  } else if (name == "bold" || name == "italic" || name == "strike" || name == "under") {
    uint8_t& target = name == "bold"     ? font.bold
                      : name == "italic" ? font.italic
                      : name == "strike" ? font.strike
                                         : font.under;
    target = ReadBool(value) ? 1 : 0;
  } else if (name == "face") {
    const std::string face = ReadString(value);
    // Checked before the assignment, so a refused name does not reach the font state.
    if (!IsFontNameAccepted(face)) {
      Raise(lines.faceNotAccepted, value.Subject() + ": " + QuoteForDetail(face) + " is no face of Font.def");
    }
    font.face = face;
  } else if (name == "style") {
    const std::string styleName = ReadString(value);
    const CTextStyle* style = GetTextStyleTable().Find(styleName);
    if (style == nullptr) {
      Raise(lines.unknownStyle, value.Subject() + ": " + QuoteForDetail(styleName) + " is no style of TextStyle.def");
    }
    // The scale goes along because the style is applied outside the branches that call Scaled.
    style->ApplyTo(font, m_settings.scale);
  } else {
    RefuseAttribute(lines.fontAttribute, "FONT", name);
  }
}

int32_t CMarkupTagReader::Scaled(int32_t milliseconds) const {
  // Truncates toward zero: 333 at a scale of 0.5 is 166.5 and gives 166. A product outside the int
  // range stops at its ends.
  return SaturatedMarkupInt(std::trunc(static_cast<double>(milliseconds) * m_settings.scale));
}

CVariant CMarkupTagReader::Literal(const CMarkupAttribute& value) const {
  // Outside version 100 the value was parsed while the tag was read. A raw value is parsed anew on
  // each call, inside a scope that names the attribute.
  if (!IsRawVersion()) return value.value;
  const CErrorSubjectScope subject([&value] { return value.Subject(); });
  return RawLiteral(value.raw);
}

std::string CMarkupTagReader::ReadString(const CMarkupAttribute& value) const {
  // The raw text is returned unparsed, so in version 100 a bare 123 is the string "123".
  if (IsRawVersion()) return value.raw;
  if (value.value.GetKind() != kKindString) RefuseValue(m_dialect.lines.notString, value, "a text in double quotes");
  return value.value.GetString();
}

CFilePath CMarkupTagReader::ReadFile(const CMarkupAttribute& value) const {
  // Tested ahead of ReadString so that a wrong kind is reported with the file line and not the
  // string line; ReadString's own test then passes.
  if (!IsRawVersion() && value.value.GetKind() != kKindString) {
    RefuseValue(m_dialect.lines.notFile, value, "a file name in double quotes");
  }
  return CFilePath(CombinePath(m_settings.basePath, ReadString(value)));
}

uint32_t CMarkupTagReader::ReadColor(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  // Taken before any number conversion, so the colour's bits arrive unchanged in every version.
  if (literal.GetKind() == kKindColor) return literal.GetColor();
  if (!IsRawVersion()) {
    RefuseValue(m_dialect.lines.notColor, value, "a colour (a colour word, #RRGGBB or RGB(r, g, b))");
  }
  // Version 100 also takes a number as the colour's bits: 255 gives 0x000000FF. A literal that is
  // neither a colour nor a number, such as a string, gives 0.
  return static_cast<uint32_t>(SaturatedMarkupInt(RawNumber(literal)));
}

int32_t CMarkupTagReader::ReadInt(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  // Version 100 converts where other versions refuse: 2.9 gives 2, true gives 1 and a string gives
  // 0.
  if (IsRawVersion()) return SaturatedMarkupInt(RawNumber(literal));
  if (literal.GetKind() != kKindInt) RefuseValue(m_dialect.lines.notInt, value, "a whole number");
  return literal.GetInt();
}

bool CMarkupTagReader::ReadBool(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  // A number other than 0 counts as true in version 100; other versions take only a boolean
  // literal.
  if (IsRawVersion()) return RawNumber(literal) != 0;
  if (literal.GetKind() != kKindBool) RefuseValue(m_dialect.lines.notBool, value, "true or false");
  return literal.GetBool();
}

int32_t CMarkupTagReader::ReadSize(const CMarkupAttribute& value, int32_t base) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  const CVariant literal = Literal(value);
  // Version 100 ignores base and the sign checks: 50% gives 50, not half of base, and a negative
  // number is returned as it is.
  if (IsRawVersion()) return SaturatedMarkupInt(RawNumber(literal));
  if (literal.GetKind() == kKindInt) {
    if (literal.GetInt() < 0) RefuseValue(lines.negativeSize, value, "a number that is not negative");
    return literal.GetInt();
  }
  if (literal.GetKind() != kKindPercent) RefuseValue(lines.notSize, value, "a whole number or a percent (as 50%)");
  if (literal.GetDouble() < 0) RefuseValue(lines.negativePercent, value, "a percent that is not negative");
  // Rounds to the nearest whole number, halves upward: 55% of 16 is 8.8 and gives 9, 33% of 16 is
  // 5.28 and gives 5.
  return SaturatedMarkupInt(std::floor(literal.GetDouble() * base * 0.01 + 0.5));
}

int32_t SaturatedMarkupInt(double value) {
  // The negated comparison is also true for NaN, which compares false with everything and is the
  // one value unequal to itself. Both ends are handled before the cast, because casting a double
  // outside the int range is undefined.
  if (!(value > static_cast<double>(INT32_MIN))) return value != value ? 0 : INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// Part is both shown in the message and compared, so the base must be passed as exactly "base" to
// leave out the escape advice.
std::string RubyMarkRefusal(const std::string& part, const std::string& mark) {
  // The base takes no mark even escaped; elsewhere "&" makes it a character.
  const std::string escape = part == "base" ? "" : " (\"&" + SjisToUtf8(mark) + "\" writes the character)";
  return "the " + part + " of a ruby \"(...)\" cannot hold " + QuoteForDetail(mark) + escape;
}

std::string EmptyRubyRefusal() {
  return "\"(\" opens a ruby \"(BASE/RUBY)\" or \"(RUBY)\" with nothing in it (\"&(\" writes the character \"(\")";
}

// Takes the ruby without its parentheses, which are added here.
std::string RubyWithoutBaseRefusal(const std::string& ruby) {
  return "the ruby " + QuoteForDetail("(" + ruby + ")") +
         " follows no double-byte characters to stand over (\"(BASE/RUBY)\" names its base; \"&(\" writes the "
         "character \"(\")";
}

std::string MissingRubyTextRefusal(const std::string& opened) {
  // Only the opening parenthesis is added, since the group was never finished.
  return "the ruby " + QuoteForDetail("(" + opened) +
         " is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\"";
}

std::string NestedRubyRefusal(const std::string& outer, const std::string& inner) {
  return "the ruby " + QuoteForDetail(inner) + " opens inside the ruby " + QuoteForDetail(outer) +
         ", which is not closed yet: close it with </RUBY> first";
}

std::string RubySizeRefusal(const std::string& ruby, int32_t rubySize) {
  return "the ruby " + QuoteForDetail(ruby) + " cannot be drawn at the ruby size " + std::to_string(rubySize) +
         ": it must be 1 or more";
}

std::string UnreadablePictureRefusal(const CFilePath& path) {
  const std::string& failure = GetFileFailure();
  // A recorded failure is shown as it stands; only the fallback names the picture's path.
  return "<IMG> src: " + (failure.empty() ? "cannot read the picture \"" + ErrorPlaceName(path) + "\"" : failure);
}

std::string ReadMarkupCharacter(const std::string& markup, size_t& pos) {
  // Skips the escape sign and takes the next character literally: "&<" gives "<" and moves pos by
  // 2, "&&" gives "&". An escaped double-byte character moves it by 3.
  if (markup[pos] == '&') ++pos;
  // Room for two bytes and the terminating zero, at which the returned string ends.
  char character[3] = {};
  pos = static_cast<size_t>(ReadCharacter(markup, static_cast<int>(pos), character));
  return character;
}

}  // namespace kvq
