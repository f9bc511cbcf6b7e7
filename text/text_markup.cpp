#include "text/text_markup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/markup_escape.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"
#include "text/font_definitions.h"
#include "text/text_style.h"

namespace kvq {
namespace {

constexpr int kTextMarkupFile = 20109;

enum MarkupError : int {
  kErrorRubyMark = 185,
  kErrorRubyEmpty = 201,
  kErrorRubyNoBase = 239,
  kErrorRubyBaseMark = 276,
  kErrorRubyTextMark = 308,
  kErrorRubyTextEmpty = 324,
  kErrorNotString = 335,
  kErrorNotFile = 342,
  kErrorNotColor = 360,
  kErrorNotInt = 378,
  kErrorNotBool = 432,
  kErrorNegativeSize = 442,
  kErrorNegativePercent = 456,
  kErrorNotSize = 472,
  kErrorFaceNotAccepted = 556,
  kErrorUnknownStyle = 565,
  kErrorFontAttribute = 573,
  kErrorTypeInNewScript = 595,
  kErrorTypeAttribute = 612,
  kErrorCloseTypeInNewScript = 627,
  kErrorUnknownTag = 796,
  kErrorSlashWithoutName = 846,
  kErrorNoTagName = 853,
  kErrorEndInsideTag = 872,
  kErrorNoEquals = 882,
  kErrorNoQuote = 904,
  kErrorNoAttributeName = 921,
};

enum TagCode : int32_t { kCodeBold = 1, kCodeItalic, kCodeStrike, kCodeUnder, kCodeFont, kCodeType, kCodeRuby };

constexpr int32_t kVersionRawValues = 100;
constexpr int32_t kVersionBracketRuby = 400;
constexpr int32_t kVersionWithoutType = 500;

[[noreturn]] void RaiseMarkupError(int line) { RaiseScriptSyntaxError(kTextMarkupFile, line); }

int32_t SaturatedInt(double value) {
  if (!(value > static_cast<double>(INT32_MIN))) return value != value ? 0 : INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// One character of the markup at pos: two bytes for a lead byte, nothing for
// a lone lead byte at the end.
std::string CharacterAt(const std::string& markup, size_t pos) {
  if (!IsLeadByte(static_cast<unsigned char>(markup[pos]))) return std::string(1, markup[pos]);
  return pos + 1 < markup.size() ? markup.substr(pos, 2) : std::string();
}

// The characters of a ruby part up to one of the stop bytes, with "&"
// escapes taken; an unescaped byte of marks is the error of line.
struct CRubyPart {
  std::vector<std::string> characters;
  char stop = '\0';  // the stop byte found, or 0 at the end of the markup
};

CRubyPart ReadRubyPart(const std::string& markup, size_t& pos, const char* stops, const char* marks, int line) {
  CRubyPart part;
  while (pos < markup.size()) {
    const char c = markup[pos];
    if (std::strchr(stops, c) != nullptr) {
      part.stop = c;
      ++pos;
      return part;
    }
    if (std::strchr(marks, c) != nullptr) RaiseMarkupError(line);
    if (c == '&' && ++pos == markup.size()) break;
    const std::string character = CharacterAt(markup, pos);
    pos += std::max<size_t>(1, character.size());
    if (!character.empty()) part.characters.push_back(character);
  }
  return part;
}

struct CTagRule {
  const char* name;
  int32_t code;  // the tag code it opens or closes, 0 for none
  bool closing;
  const char* attributes;  // the names it takes, blank separated; null: checked when applied
  int misuseLine;
};

constexpr CTagRule kTagRules[] = {
    {"WAIT", 0, false, "time", 497},          {"SPACE", 0, false, "size", 517},
    {"BR", 0, false, "", 528},                {"FONT", kCodeFont, false, nullptr, kErrorFontAttribute},
    {"/FONT", kCodeFont, true, "", 584},      {"TYPE", kCodeType, false, nullptr, kErrorTypeAttribute},
    {"/TYPE", kCodeType, true, "", 630},      {"B", kCodeBold, false, "", 637},
    {"/B", kCodeBold, true, "", 651},         {"I", kCodeItalic, false, "", 658},
    {"/I", kCodeItalic, true, "", 672},       {"U", kCodeUnder, false, "", 679},
    {"/U", kCodeUnder, true, "", 693},        {"S", kCodeStrike, false, "", 700},
    {"/S", kCodeStrike, true, "", 714},       {"RUBY", kCodeRuby, false, "text", 731},
    {"/RUBY", kCodeRuby, true, "", 742},      {"IMG", 0, false, "src", 760},
    {"SOUND", 0, false, "src", 784},
};

bool TakesAttribute(const char* names, const std::string& name) {
  const std::string padded = std::string(" ") + names + " ";
  return padded.find(" " + name + " ") != std::string::npos;
}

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
  switch (value.GetKind()) {
    case kKindBool: return value.GetBool() ? 1 : 0;
    case kKindInt: return value.GetInt();
    case kKindFloat:
    case kKindPercent: return value.GetDouble();
    case kKindColor: return static_cast<int32_t>(value.GetColor());
    default: return 0;
  }
}

}  // namespace

CTextMarkupParser::CTextMarkupParser(const CTextMarkupSettings& settings, CTextElementList& elements)
    : m_settings(settings), m_elements(elements) {}

// markup -> { tag | wait mark | ruby | "&" char | char }
void CTextMarkupParser::Parse(const std::string& markup, bool closeAll) {
  m_font = m_settings.baseFont;
  m_font.interval = Scaled(m_font.interval);
  m_font.speed = Scaled(m_font.speed);
  m_savedFonts.clear();
  m_openTags.clear();
  m_charCount = 0;
  AddFontElement();
  if (m_settings.startDelay != 0) m_elements.push_back(std::make_unique<CTextWaitElement>(m_settings.startDelay));
  const bool raw = m_settings.version == kVersionRawValues;
  size_t pos = 0;
  while (pos < markup.size()) {
    const char c = markup[pos];
    if (c == '<') {
      ++pos;
      ParseTag(markup, pos);
    } else if (raw && (c == '\t' || (c == '\r' && pos + 1 < markup.size() && markup[pos + 1] == '\n'))) {
      pos += c == '\t' ? 1 : 2;
    } else if (c == ',' || c == '.') {
      AddWait(Scaled(c == ',' ? m_settings.longWait : m_settings.shortWait));
      ++pos;
    } else if (c == '(' && m_settings.version >= kVersionBracketRuby) {
      ++pos;
      ParseRuby(markup, pos);
    } else {
      // A trailing "&" and a lone lead byte at the end are dropped.
      if (c == '&' && ++pos == markup.size()) break;
      const std::string character = CharacterAt(markup, pos);
      pos += std::max<size_t>(1, character.size());
      if (!character.empty()) AddChar(character);
    }
  }
  if (closeAll) CloseTag(0);
}

// tag -> name { [quote] attribute "=" value } ">"
void CTextMarkupParser::ParseTag(const std::string& markup, size_t& pos) {
  CTextReader reader(markup.data() + pos, static_cast<int>(markup.size() - pos), false);
  reader.SetOperators(InitDefaultOperators());
  std::string name;
  ReadTagName(reader, name);
  CAttributeMap attributes;
  ReadAttributes(reader, attributes);
  pos += static_cast<size_t>(reader.GetCursor() - reader.GetTextStart());
  ApplyTag(name, attributes);
}

// name -> identifier | "/" identifier
void CTextMarkupParser::ReadTagName(CTextReader& reader, std::string& name) const {
  if (reader.ReadIdentifier(name) == kReadSuccess) return;
  if (reader.ExpectOperator("/") != kReadSuccess) RaiseMarkupError(kErrorNoTagName);
  if (reader.ReadIdentifier(name) != kReadSuccess) RaiseMarkupError(kErrorSlashWithoutName);
  name.insert(0, "/");
}

void CTextMarkupParser::ReadAttributes(CTextReader& reader, CAttributeMap& attributes) const {
  for (;;) {
    const char* cursor = reader.GetCursor();
    if (cursor < reader.GetTextEnd() && (*cursor == '\'' || *cursor == '"')) reader.SetCursor(cursor + 1);
    if (reader.IsAtEnd()) RaiseMarkupError(kErrorEndInsideTag);
    if (reader.ExpectOperator(">") == kReadSuccess) return;
    std::string name;
    if (reader.ReadIdentifier(name) != kReadSuccess) RaiseMarkupError(kErrorNoAttributeName);
    if (reader.ExpectOperator("=") != kReadSuccess) RaiseMarkupError(kErrorNoEquals);
    CAttribute attribute;
    ReadAttributeValue(reader, attribute);
    attributes[name] = std::move(attribute);
  }
}

void CTextMarkupParser::ReadAttributeValue(CTextReader& reader, CAttribute& attribute) const {
  if (m_settings.version != kVersionRawValues) {
    ParseLiteralValue(reader, attribute.value, true, false);
    return;
  }
  if (ReadRawMarkupValue(reader, attribute.raw, "'\"") == kRawValueNone) RaiseMarkupError(kErrorNoQuote);
}

void CTextMarkupParser::ApplyTag(const std::string& name, const CAttributeMap& attributes) {
  const auto* rule = std::find_if(std::begin(kTagRules), std::end(kTagRules),
                                  [&name](const CTagRule& entry) { return name == entry.name; });
  if (rule == std::end(kTagRules)) RaiseMarkupError(kErrorUnknownTag);
  if (rule->code == kCodeType && m_settings.version >= kVersionWithoutType) {
    RaiseMarkupError(rule->closing ? kErrorCloseTypeInNewScript : kErrorTypeInNewScript);
  }
  if (rule->attributes != nullptr) {
    for (const auto& [key, value] : attributes) {
      if (!TakesAttribute(rule->attributes, key)) RaiseMarkupError(rule->misuseLine);
    }
  }
  const auto find = [&attributes](const char* key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
  };
  if (rule->closing) {
    CloseTag(rule->code);
  } else if (name == "WAIT") {
    const CAttribute* time = find("time");
    AddWait(time ? Scaled(ReadInt(*time, kErrorNotInt)) : 0);
  } else if (name == "SPACE") {
    const CAttribute* size = find("size");
    m_elements.push_back(std::make_unique<CTextSpaceElement>(size ? ReadInt(*size, kErrorNotInt) : 0));
  } else if (name == "BR") {
    m_elements.push_back(std::make_unique<CTextBreakElement>());
  } else if (name == "RUBY") {
    const CAttribute* text = find("text");
    m_openTags.push_back(kCodeRuby);
    m_elements.push_back(std::make_unique<CTextRubyOpenElement>(text ? ReadString(*text, kErrorNotString) : ""));
  } else if (name == "IMG" || name == "SOUND") {
    const CAttribute* src = find("src");
    const CFilePath path = src ? ReadFile(*src, kErrorNotFile) : CFilePath();
    if (name == "IMG") {
      m_elements.push_back(std::make_unique<CTextImageElement>(path));
    } else {
      m_elements.push_back(std::make_unique<CTextSoundElement>(path));
    }
  } else {
    OpenFontTag(rule->code);
    for (const auto& [key, value] : attributes) ApplyFontAttribute(key, value, rule->code == kCodeType);
    if (rule->code == kCodeBold) m_font.bold = 1;
    if (rule->code == kCodeItalic) m_font.italic = 1;
    if (rule->code == kCodeStrike) m_font.strike = 1;
    if (rule->code == kCodeUnder) m_font.under = 1;
    AddFontElement();
  }
}

void CTextMarkupParser::ApplyFontAttribute(const std::string& name, const CAttribute& value, bool typeTag) {
  const double scale = m_settings.scale;
  if (name == "speed") {
    m_font.speed = Scaled(ReadSize(value, m_settings.baseSpeed, kErrorNotSize));
  } else if (name == "interval") {
    m_font.interval = Scaled(ReadSize(value, m_settings.baseInterval, kErrorNotSize));
  } else if (name == "sound") {
    m_font.sound = ReadFile(value, kErrorNotFile);
  } else if (name == (typeTag ? "style" : "effect")) {
    m_font.effect = TextEffectCodeFromName(ReadString(value, kErrorNotString));
  } else if (typeTag) {
    RaiseMarkupError(kErrorTypeAttribute);
  } else if (name == "color" || name == "shadow" || name == "rim") {
    uint32_t& target = name == "color" ? m_font.color : name == "shadow" ? m_font.shadow : m_font.rim;
    target = ReadColor(value, kErrorNotColor);
  } else if (name == "size") {
    m_font.size = ReadSize(value, m_settings.baseSize, kErrorNotSize);
  } else if (name == "bold" || name == "italic" || name == "strike" || name == "under") {
    uint8_t& target = name == "bold"     ? m_font.bold
                      : name == "italic" ? m_font.italic
                      : name == "strike" ? m_font.strike
                                         : m_font.under;
    target = ReadBool(value, kErrorNotBool);
  } else if (name == "face") {
    const std::string face = ReadString(value, kErrorNotString);
    if (!IsFontNameAccepted(face)) RaiseMarkupError(kErrorFaceNotAccepted);
    m_font.face = face;
  } else if (name == "style") {
    const CTextStyle* style = GetTextStyleTable().Find(ReadString(value, kErrorNotString));
    if (style == nullptr) RaiseMarkupError(kErrorUnknownStyle);
    style->ApplyTo(m_font, scale);
  } else {
    RaiseMarkupError(kErrorFontAttribute);
  }
}

void CTextMarkupParser::OpenFontTag(int32_t code) {
  m_savedFonts.push_back(m_font);
  m_openTags.push_back(code);
}

// Pops tag codes until code (0: all of them); each font tag gives its saved
// state back, each ruby its closing element.
void CTextMarkupParser::CloseTag(int32_t code) {
  while (!m_openTags.empty()) {
    const int32_t popped = m_openTags.back();
    m_openTags.pop_back();
    if (popped == kCodeRuby) {
      m_elements.push_back(std::make_unique<CTextRubyCloseElement>());
    } else if (!m_savedFonts.empty()) {
      m_font = m_savedFonts.back();
      m_savedFonts.pop_back();
      AddFontElement();
    }
    if (popped == code) return;
  }
}

// ruby -> "(" base "/" ruby ")" | "(" ruby ")"
void CTextMarkupParser::ParseRuby(const std::string& markup, size_t& pos) {
  if (pos == markup.size()) RaiseMarkupError(kErrorRubyEmpty);
  CRubyPart first = ReadRubyPart(markup, pos, "/)", "<,.(", kErrorRubyMark);
  if (first.characters.empty() && first.stop != '\0') RaiseMarkupError(kErrorRubyEmpty);
  if (first.stop != ')') {
    const CRubyPart ruby = ReadRubyPart(markup, pos, ")", "<,.(/", kErrorRubyTextMark);
    if (first.stop == '\0' || ruby.characters.empty()) RaiseMarkupError(kErrorRubyTextEmpty);
    std::string text;
    for (const std::string& character : ruby.characters) text += character;
    m_openTags.push_back(kCodeRuby);
    m_elements.push_back(std::make_unique<CTextRubyOpenElement>(text));
    for (const std::string& character : first.characters) {
      if (character.size() == 1 && std::strchr("<,.()", character[0]) != nullptr) {
        RaiseMarkupError(kErrorRubyBaseMark);
      }
      AddChar(character);
    }
    CloseTag(kCodeRuby);
    return;
  }
  std::string text;
  for (const std::string& character : first.characters) text += character;
  AddShortRuby(text);
}

// The ruby covers the double-byte characters that end the text so far.
void CTextMarkupParser::AddShortRuby(const std::string& ruby) {
  size_t start = m_elements.size();
  while (start > 0 && m_elements[start - 1]->GetKind() == CTextElement::kChar &&
         static_cast<const CTextCharElement&>(*m_elements[start - 1]).IsDoubleByte()) {
    --start;
  }
  if (start == m_elements.size()) RaiseMarkupError(kErrorRubyNoBase);
  m_openTags.push_back(kCodeRuby);
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(start),
                    std::make_unique<CTextRubyOpenElement>(ruby));
  CloseTag(kCodeRuby);
}

void CTextMarkupParser::AddWait(int32_t milliseconds) {
  m_elements.push_back(std::make_unique<CTextWaitElement>(milliseconds));
}

void CTextMarkupParser::AddChar(const std::string& character) {
  m_elements.push_back(std::make_unique<CTextCharElement>(character));
  ++m_charCount;
}

void CTextMarkupParser::AddFontElement() { m_elements.push_back(std::make_unique<CTextFontElement>(m_font)); }

int32_t CTextMarkupParser::Scaled(int32_t milliseconds) const {
  return std::max(0, SaturatedInt(std::trunc(static_cast<double>(milliseconds) * m_settings.scale)));
}

std::string CTextMarkupParser::ReadString(const CAttribute& value, int line) const {
  if (m_settings.version == kVersionRawValues) return value.raw;
  if (value.value.GetKind() != kKindString) RaiseMarkupError(line);
  return value.value.GetString();
}

CFilePath CTextMarkupParser::ReadFile(const CAttribute& value, int line) const {
  return CFilePath(CombinePath(m_settings.basePath, ReadString(value, line)));
}

uint32_t CTextMarkupParser::ReadColor(const CAttribute& value, int line) const {
  if (m_settings.version == kVersionRawValues) {
    const CVariant literal = RawLiteral(value.raw);
    return literal.GetKind() == kKindColor ? literal.GetColor() : static_cast<uint32_t>(SaturatedInt(RawNumber(literal)));
  }
  if (value.value.GetKind() != kKindColor) RaiseMarkupError(line);
  return value.value.GetColor();
}

int32_t CTextMarkupParser::ReadInt(const CAttribute& value, int line) const {
  if (m_settings.version == kVersionRawValues) return SaturatedInt(RawNumber(RawLiteral(value.raw)));
  if (value.value.GetKind() != kKindInt) RaiseMarkupError(line);
  return value.value.GetInt();
}

uint8_t CTextMarkupParser::ReadBool(const CAttribute& value, int line) const {
  if (m_settings.version == kVersionRawValues) return RawNumber(RawLiteral(value.raw)) != 0 ? 1 : 0;
  if (value.value.GetKind() != kKindBool) RaiseMarkupError(line);
  return value.value.GetBool() ? 1 : 0;
}

int32_t CTextMarkupParser::ReadSize(const CAttribute& value, int32_t base, int line) const {
  if (m_settings.version == kVersionRawValues) return std::max(0, ReadInt(value, line));
  const CVariant& literal = value.value;
  if (literal.GetKind() == kKindInt) {
    if (literal.GetInt() < 0) RaiseMarkupError(kErrorNegativeSize);
    return literal.GetInt();
  }
  if (literal.GetKind() != kKindPercent) RaiseMarkupError(line);
  if (literal.GetDouble() < 0) RaiseMarkupError(kErrorNegativePercent);
  return std::max(0, SaturatedInt(std::floor(literal.GetDouble() * base * 0.01 + 0.5)));
}

std::string WriteMarkup(const CTextElementList& elements, bool markupForm) {
  std::string text;
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case CTextElement::kChar: {
        const std::string& character = static_cast<const CTextCharElement&>(*element).character;
        if (markupForm || (character != " " && character != "\x81\x40")) text += EscapeMarkup(character);
        break;
      }
      case CTextElement::kBreak:
        if (markupForm) text += "<BR>";
        break;
      case CTextElement::kImage:
        text += "<IMG src=\"" +
                ReplaceAll(static_cast<const CTextImageElement&>(*element).path.GetRelativePath(), "\\", "/") +
                "\">";
        break;
      case CTextElement::kRubyOpen:
        text += "<RUBY text='" + static_cast<const CTextRubyOpenElement&>(*element).text + "'>";
        break;
      case CTextElement::kRubyClose: text += "</RUBY>"; break;
      default: break;
    }
  }
  return text;
}

std::string WrapLogBracket(const std::string& text, int32_t bracket) {
  struct CBracket {
    const char* open;
    const char* close;
  };
  static const CBracket kBrackets[] = {
      {"", ""},     {"\x81\x40", ""}, {"\x81\x75", "\x81\x76"}, {"\x81\x77", "\x81\x78"},
      {"\x81\x69", "\x81\x6A"}, {"\x81\x6D", "\x81\x6E"}, {" &'", "&'"}, {" &\"", "&\""},
  };
  const size_t index = bracket >= 1 && bracket <= 8 ? static_cast<size_t>(bracket - 1) : 0;
  return kBrackets[index].open + text + kBrackets[index].close;
}

}  // namespace kvq

namespace kvq {

int32_t SaturatedMarkupInt(double value) { return SaturatedInt(value); }
CVariant ReadRawMarkupLiteral(const std::string& raw) { return RawLiteral(raw); }
double RawMarkupNumber(const CVariant& value) { return RawNumber(value); }

RawValueForm ReadRawMarkupValue(CTextReader& reader, std::string& raw, const char* quotes) {
  const CTokenPosition start = reader.SavePosition();
  if (reader.NextToken(raw) >= kTokenInteger && raw.find('>') == std::string::npos) return kRawValueToken;
  reader.RestorePosition(start);
  reader.SkipWhitespace();
  const char* p = reader.GetCursor();
  if (p == reader.GetTextEnd() || std::strchr(quotes, *p) == nullptr) return kRawValueNone;
  const char* end = ++p;
  while (end < reader.GetTextEnd() && *end != '"' && *end != '>') ++end;
  raw.assign(p, end);
  reader.SetCursor(end);
  return kRawValueQuoted;
}

}  // namespace kvq
