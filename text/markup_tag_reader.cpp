#include "text/markup_tag_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"
#include "text/font_definitions.h"
#include "text/text_style.h"

namespace kvq {
namespace {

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

bool TakesAttribute(const char* names, const std::string& name) {
  const std::string padded = std::string(" ") + names + " ";
  return padded.find(" " + name + " ") != std::string::npos;
}

}  // namespace

void CMarkupTagReader::Raise(int line) const { RaiseScriptSyntaxError(m_dialect.lines.file, line); }

void CMarkupTagReader::Raise(int line, const std::string& what) const {
  RaiseScriptSyntaxError(m_dialect.lines.file, line, what);
}

bool CMarkupTagReader::IsRawVersion() const { return m_settings.version == kVersionRawValues; }

void CMarkupTagReader::ReadTag(const std::string& markup, size_t& pos, std::string& name,
                               CMarkupAttributeMap& attributes) const {
  CTextReader reader(markup.data() + pos, static_cast<int>(markup.size() - pos), false);
  reader.SetOperators(InitDefaultOperators());
  if (reader.ReadIdentifier(name) != kReadSuccess) {
    if (reader.ExpectOperator("/") != kReadSuccess) Raise(m_dialect.lines.noTagName);
    if (reader.ReadIdentifier(name) != kReadSuccess) Raise(m_dialect.lines.slashWithoutName);
    name.insert(0, "/");
  }
  ReadAttributes(reader, attributes);
  pos += static_cast<size_t>(reader.GetCursor() - reader.GetTextStart());
}

void CMarkupTagReader::ReadAttributes(CTextReader& reader, CMarkupAttributeMap& attributes) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  for (;;) {
    const char* cursor = reader.GetCursor();
    if (m_dialect.laxQuotes && cursor < reader.GetTextEnd() && (*cursor == '\'' || *cursor == '"')) {
      reader.SetCursor(cursor + 1);
    }
    if (reader.IsAtEnd()) Raise(lines.endInsideTag);
    if (reader.ExpectOperator(">") == kReadSuccess) return;
    std::string key;
    if (reader.ReadIdentifier(key) != kReadSuccess) Raise(lines.noAttributeName);
    if (reader.ExpectOperator("=") != kReadSuccess) Raise(lines.noEquals);
    CMarkupAttribute attribute;
    ReadValue(reader, attribute);
    attributes[key] = std::move(attribute);
  }
}

void CMarkupTagReader::ReadValue(CTextReader& reader, CMarkupAttribute& attribute) const {
  if (!IsRawVersion()) {
    ParseLiteralValue(reader, attribute.value, true, false);
    return;
  }
  if (m_dialect.laxQuotes) {
    if (ReadRawValue(reader, attribute.raw, "'\"") == kRawValueNone) Raise(m_dialect.lines.noQuote);
    return;
  }
  reader.SkipWhitespace();
  if (reader.GetCursor() < reader.GetTextEnd() && *reader.GetCursor() == '\'') Raise(m_dialect.lines.noQuote);
  const RawValueForm form = ReadRawValue(reader, attribute.raw, "\"");
  if (form == kRawValueNone) Raise(m_dialect.lines.noQuote);
  // A ">" ends the tag.
  const char* end = reader.GetCursor();
  if (form == kRawValueQuoted && end < reader.GetTextEnd() && *end == '"') reader.SetCursor(end + 1);
}

const CMarkupTagRule& CMarkupTagReader::CheckTag(const CMarkupTagRule* begin, const CMarkupTagRule* end,
                                                 const std::string& name,
                                                 const CMarkupAttributeMap& attributes) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  const CMarkupTagRule* rule =
      std::find_if(begin, end, [&name](const CMarkupTagRule& entry) { return name == entry.name; });
  if (rule == end) Raise(lines.unknownTag, QuoteForDetail("<" + name + ">") + " is no tag of the text markup");
  if (rule->code == kMarkupType && m_settings.version >= kVersionWithoutType) {
    Raise(rule->closing ? lines.closeTypeInNewScript : lines.typeInNewScript);
  }
  if (rule->attributes != nullptr) {
    for (const auto& entry : attributes) {
      if (!TakesAttribute(rule->attributes, entry.first)) Raise(rule->misuseLine);
    }
  }
  return *rule;
}

void CMarkupTagReader::ApplyFontTag(CFontState& font, int32_t code, const CMarkupAttributeMap& attributes) const {
  for (const auto& [key, value] : attributes) ApplyFontAttribute(font, key, value, code == kMarkupType);
  if (code == kMarkupBold) font.bold = 1;
  if (code == kMarkupItalic) font.italic = 1;
  if (code == kMarkupStrike) font.strike = 1;
  if (code == kMarkupUnder) font.under = 1;
}

void CMarkupTagReader::ApplyFontAttribute(CFontState& font, const std::string& name, const CMarkupAttribute& value,
                                          bool typeTag) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  if (name == "speed") {
    font.speed = Scaled(ReadSize(value, m_settings.baseSpeed));
  } else if (name == "interval") {
    font.interval = Scaled(ReadSize(value, m_settings.baseInterval));
  } else if (name == "sound") {
    font.sound = ReadFile(value);
  } else if (name == (typeTag ? "style" : "effect")) {
    font.effect = TextEffectCodeFromName(ReadString(value));
  } else if (typeTag) {
    Raise(lines.typeAttribute);
  } else if (name == "color" || name == "shadow" || name == "rim") {
    uint32_t& target = name == "color" ? font.color : name == "shadow" ? font.shadow : font.rim;
    target = ReadColor(value);
  } else if (name == "size") {
    font.size = ReadSize(value, m_settings.baseSize);
  } else if (name == "bold" || name == "italic" || name == "strike" || name == "under") {
    uint8_t& target = name == "bold"     ? font.bold
                      : name == "italic" ? font.italic
                      : name == "strike" ? font.strike
                                         : font.under;
    target = ReadBool(value) ? 1 : 0;
  } else if (name == "face") {
    const std::string face = ReadString(value);
    if (!IsFontNameAccepted(face)) Raise(lines.faceNotAccepted, QuoteForDetail(face) + " is no face of Font.def");
    font.face = face;
  } else if (name == "style") {
    const std::string styleName = ReadString(value);
    const CTextStyle* style = GetTextStyleTable().Find(styleName);
    if (style == nullptr) Raise(lines.unknownStyle, QuoteForDetail(styleName) + " is no style of TextStyle.def");
    style->ApplyTo(font, m_settings.scale);
  } else {
    Raise(lines.fontAttribute, "FONT takes no attribute " + QuoteForDetail(name));
  }
}

int32_t CMarkupTagReader::Scaled(int32_t milliseconds) const {
  return SaturatedMarkupInt(std::trunc(static_cast<double>(milliseconds) * m_settings.scale));
}

CVariant CMarkupTagReader::Literal(const CMarkupAttribute& value) const {
  return IsRawVersion() ? RawLiteral(value.raw) : value.value;
}

std::string CMarkupTagReader::ReadString(const CMarkupAttribute& value) const {
  if (IsRawVersion()) return value.raw;
  if (value.value.GetKind() != kKindString) Raise(m_dialect.lines.notString);
  return value.value.GetString();
}

CFilePath CMarkupTagReader::ReadFile(const CMarkupAttribute& value) const {
  if (!IsRawVersion() && value.value.GetKind() != kKindString) Raise(m_dialect.lines.notFile);
  return CFilePath(CombinePath(m_settings.basePath, ReadString(value)));
}

uint32_t CMarkupTagReader::ReadColor(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  if (literal.GetKind() == kKindColor) return literal.GetColor();
  if (!IsRawVersion()) Raise(m_dialect.lines.notColor);
  return static_cast<uint32_t>(SaturatedMarkupInt(RawNumber(literal)));
}

int32_t CMarkupTagReader::ReadInt(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  if (IsRawVersion()) return SaturatedMarkupInt(RawNumber(literal));
  if (literal.GetKind() != kKindInt) Raise(m_dialect.lines.notInt);
  return literal.GetInt();
}

bool CMarkupTagReader::ReadBool(const CMarkupAttribute& value) const {
  const CVariant literal = Literal(value);
  if (IsRawVersion()) return RawNumber(literal) != 0;
  if (literal.GetKind() != kKindBool) Raise(m_dialect.lines.notBool);
  return literal.GetBool();
}

int32_t CMarkupTagReader::ReadSize(const CMarkupAttribute& value, int32_t base) const {
  const CMarkupErrorLines& lines = m_dialect.lines;
  const CVariant literal = Literal(value);
  if (IsRawVersion()) return SaturatedMarkupInt(RawNumber(literal));
  if (literal.GetKind() == kKindInt) {
    if (literal.GetInt() < 0) Raise(lines.negativeSize);
    return literal.GetInt();
  }
  if (literal.GetKind() != kKindPercent) Raise(lines.notSize);
  if (literal.GetDouble() < 0) Raise(lines.negativePercent);
  return SaturatedMarkupInt(std::floor(literal.GetDouble() * base * 0.01 + 0.5));
}

int32_t SaturatedMarkupInt(double value) {
  if (!(value > static_cast<double>(INT32_MIN))) return value != value ? 0 : INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

std::string ReadMarkupCharacter(const std::string& markup, size_t& pos) {
  if (markup[pos] == '&') ++pos;
  char character[3] = {};
  pos = static_cast<size_t>(ReadCharacter(markup, static_cast<int>(pos), character));
  return character;
}

}  // namespace kvq
