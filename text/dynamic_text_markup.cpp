#include "text/dynamic_text_markup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"
#include "text/font_definitions.h"
#include "text/text_markup.h"
#include "text/text_style.h"

namespace kvq {
namespace {

constexpr int kDynamicTextMarkupFile = 20040;

enum MarkupLine : int {
  kLineStrayParen = 108,
  kLineCarriageReturn = 109,
  kLineLineFeed = 110,
  kLineTab = 111,
  kLineRubyMark = 178,
  kLineRubyEmpty = 194,
  kLineRubyNoBase = 232,
  kLineRubyBaseMark = 269,
  kLineRubyTextMark = 301,
  kLineRubyTextMissing = 317,
  kLineNotString = 332,
  kLineNotPath = 339,
  kLineNotColor = 357,
  kLineNotInt = 375,
  kLineNotBool = 429,
  kLineNegativeSize = 439,
  kLineNegativePercent = 453,
  kLineNotSize = 469,
  kLineNotCommand = 477,
  kLinePr = 541,
  kLineFaceNotAccepted = 568,
  kLineUnknownStyle = 577,
  kLineFontAttribute = 585,
  kLineTypeInNewScript = 607,
  kLineTypeAttribute = 624,
  kLineCloseTypeInNewScript = 639,
  kLineUnknownTag = 844,
  kLineSlashWithoutName = 895,
  kLineNoTagName = 902,
  kLineEndInsideTag = 911,
  kLineNoEquals = 921,
  kLineNoQuote = 944,
  kLineUnexpectedToken = 959,
};

enum OpenTagKind : int32_t { kTagBold = 1, kTagItalic, kTagStrike, kTagUnder, kTagFont, kTagType, kTagRuby };

constexpr int32_t kVersionRawValues = 100;
constexpr int32_t kVersionWithoutType = 500;

[[noreturn]] void RaiseMarkupError(int line) { RaiseScriptSyntaxError(kDynamicTextMarkupFile, line); }

struct CTagRule {
  const char* name;
  int32_t code;  // the tag code it opens or closes, 0 for none
  bool closing;
  const char* attributes;  // the names it takes, blank separated; null: checked when applied
  int misuseLine;
};

constexpr CTagRule kTagRules[] = {
    {"WAIT", 0, false, "time", 504},
    {"SPACE", 0, false, "size", 524},
    {"BR", 0, false, "", 535},
    {"PR", 0, false, nullptr, kLinePr},
    {"FONT", kTagFont, false, nullptr, kLineFontAttribute},
    {"/FONT", kTagFont, true, "", 596},
    {"TYPE", kTagType, false, nullptr, kLineTypeAttribute},
    {"/TYPE", kTagType, true, "", 642},
    {"B", kTagBold, false, "", 649},
    {"/B", kTagBold, true, "", 663},
    {"I", kTagItalic, false, "", 670},
    {"/I", kTagItalic, true, "", 684},
    {"U", kTagUnder, false, "", 691},
    {"/U", kTagUnder, true, "", 705},
    {"S", kTagStrike, false, "", 712},
    {"/S", kTagStrike, true, "", 726},
    {"RUBY", kTagRuby, false, "text", 743},
    {"/RUBY", kTagRuby, true, "", 754},
    {"IMG", 0, false, "src font_size font_color font_shape", 779},
    {"OBJECT", 0, false, "src", 804},
    {"SOUND", 0, false, "src", 822},
    {"W", 0, false, "", 834},
};

bool TakesAttribute(const char* names, const std::string& name) {
  const std::string padded = std::string(" ") + names + " ";
  return padded.find(" " + name + " ") != std::string::npos;
}

// The character at pos: two bytes for a lead byte; empty for a lone lead
// byte at the end, which is dropped rather than read past the piece.
std::string CharacterAt(const std::string& text, size_t pos) {
  if (!IsLeadByte(static_cast<unsigned char>(text[pos]))) return std::string(1, text[pos]);
  return pos + 1 < text.size() ? text.substr(pos, 2) : std::string();
}

// Reads one character at pos, taking an "&" escape; false at the end.
bool ReadTextCharacter(const std::string& text, size_t& pos, std::string& character) {
  if (text[pos] == '&' && ++pos == text.size()) return false;
  character = CharacterAt(text, pos);
  pos += std::max<size_t>(1, character.size());
  return !character.empty();
}

}  // namespace

CDynamicTextMarkup::CDynamicTextMarkup(const CDynamicMarkupSettings& settings, CDynamicMarkupState& state,
                                       CDynamicTextElementList& elements)
    : m_settings(settings), m_state(state), m_elements(elements) {}

// piece -> { tag | pause mark | ruby group | "&" char | char }
void CDynamicTextMarkup::ParseText(const std::string& text, CFontState& font, bool closeAll) {
  m_font = &font;
  m_pieceStart = m_elements.size();
  CFontState scaled = font;
  scaled.interval = Scaled(scaled.interval);
  scaled.speed = Scaled(scaled.speed);
  m_elements.push_back(std::make_unique<CDynamicFontElement>(scaled));
  const bool raw = m_settings.version == kVersionRawValues;
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '<') {
      CTextReader reader(text.data() + pos + 1, static_cast<int>(text.size() - pos - 1), false);
      reader.SetOperators(InitDefaultOperators());
      ParseMarkupTag(reader);
      pos += 1 + static_cast<size_t>(reader.GetCursor() - reader.GetTextStart());
    } else if (raw && (c == '\t' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n'))) {
      pos += c == '\t' ? 1 : 2;
    } else if (c == ',' || c == '.') {
      AddPause(Scaled(c == ',' ? m_settings.longWait : m_settings.shortWait));
      ++pos;
    } else if (c == '(') {
      pos = ParseRubyGroup(text, pos + 1);
    } else if (c == ')') {
      RaiseMarkupError(kLineStrayParen);
    } else if (c == '\r' || c == '\n' || c == '\t') {
      RaiseMarkupError(c == '\r' ? kLineCarriageReturn : c == '\n' ? kLineLineFeed : kLineTab);
    } else {
      std::string character;
      if (ReadTextCharacter(text, pos, character)) AddCharacter(character);
    }
  }
  if (closeAll) CloseOpenTags(0);
}

void CDynamicTextMarkup::ParseMarkupTag(CTextReader& reader) {
  std::string name;
  CAttributeMap attributes;
  ReadMarkupTag(reader, name, attributes);
  ApplyTag(name, attributes);
}

// tag -> ( identifier | "/" identifier ) { identifier "=" value } ">"
void CDynamicTextMarkup::ReadMarkupTag(CTextReader& reader, std::string& name, CAttributeMap& attributes) const {
  if (reader.ReadIdentifier(name) != kReadSuccess) {
    if (reader.ExpectOperator("/") != kReadSuccess) RaiseMarkupError(kLineNoTagName);
    if (reader.ReadIdentifier(name) != kReadSuccess) RaiseMarkupError(kLineSlashWithoutName);
    name = std::string("/") + name;
  }
  for (;;) {
    if (reader.IsAtEnd()) RaiseMarkupError(kLineEndInsideTag);
    if (reader.ExpectOperator(">") == kReadSuccess) return;
    std::string attribute;
    if (reader.ReadIdentifier(attribute) != kReadSuccess) RaiseMarkupError(kLineUnexpectedToken);
    if (reader.ExpectOperator("=") != kReadSuccess) RaiseMarkupError(kLineNoEquals);
    CAttribute value;
    ReadAttributeValue(reader, value);
    attributes[attribute] = std::move(value);
  }
}

void CDynamicTextMarkup::ReadAttributeValue(CTextReader& reader, CAttribute& attribute) const {
  if (m_settings.version != kVersionRawValues) {
    ParseLiteralValue(reader, attribute.value, true, false);
    return;
  }
  // Only a double quote opens a quoted value here.
  reader.SkipWhitespace();
  if (reader.GetCursor() < reader.GetTextEnd() && *reader.GetCursor() == '\'') RaiseMarkupError(kLineNoQuote);
  const RawValueForm form = ReadRawMarkupValue(reader, attribute.raw, "\"");
  if (form == kRawValueNone) RaiseMarkupError(kLineNoQuote);
  // A closing double quote belongs to the value; a ">" ends the tag.
  const char* end = reader.GetCursor();
  if (form == kRawValueQuoted && end < reader.GetTextEnd() && *end == '"') reader.SetCursor(end + 1);
}

void CDynamicTextMarkup::ApplyTag(const std::string& name, const CAttributeMap& attributes) {
  const auto* rule = std::find_if(std::begin(kTagRules), std::end(kTagRules),
                                  [&name](const CTagRule& entry) { return name == entry.name; });
  if (rule == std::end(kTagRules)) RaiseMarkupError(kLineUnknownTag);
  if (rule->misuseLine == kLinePr) RaiseMarkupError(kLinePr);
  if (rule->code == kTagType && m_settings.version >= kVersionWithoutType) {
    RaiseMarkupError(rule->closing ? kLineCloseTypeInNewScript : kLineTypeInNewScript);
  }
  if (rule->attributes != nullptr) {
    for (const auto& entry : attributes) {
      if (!TakesAttribute(rule->attributes, entry.first)) RaiseMarkupError(rule->misuseLine);
    }
  }
  const auto found = attributes.find(name == "WAIT" ? "time" : name == "SPACE" ? "size" : "text");
  const CAttribute* value = found == attributes.end() ? nullptr : &found->second;
  if (rule->closing) {
    CloseOpenTags(rule->code);
  } else if (name == "WAIT") {
    AddPause(value ? Scaled(GetIntAttribute(*value)) : 0);
  } else if (name == "SPACE") {
    m_elements.push_back(std::make_unique<CDynamicSpaceElement>(value ? GetIntAttribute(*value) : 0));
  } else if (name == "BR") {
    m_elements.push_back(std::make_unique<CDynamicLineBreakElement>());
  } else if (name == "RUBY") {
    m_state.tagStack.push_back(kTagRuby);
    m_elements.push_back(std::make_unique<CDynamicRubyOpenElement>(value ? GetStringAttribute(*value) : ""));
  } else if (name == "W") {
    m_elements.push_back(std::make_unique<CDynamicWaitMarkElement>(m_state.waitCount++));
  } else if (rule->code == 0) {
    AddPlacedTag(name, attributes);
  } else {
    OpenFontTag(rule->code);
    for (const auto& [key, attribute] : attributes) ApplyFontAttribute(key, attribute, rule->code == kTagType);
    if (rule->code == kTagBold) m_font->bold = 1;
    if (rule->code == kTagItalic) m_font->italic = 1;
    if (rule->code == kTagStrike) m_font->strike = 1;
    if (rule->code == kTagUnder) m_font->under = 1;
    AddFontChange();
  }
}

// IMG, OBJECT and SOUND.
void CDynamicTextMarkup::AddPlacedTag(const std::string& name, const CAttributeMap& attributes) {
  const auto find = [&attributes](const char* key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
  };
  const CAttribute* src = find("src");
  if (name == "OBJECT") {
    m_elements.push_back(std::make_unique<CDynamicObjectElement>(src ? GetCommandAttribute(*src) : CCommandValue()));
    ++m_state.charCount;
    return;
  }
  const CFilePath path = src ? GetPathAttribute(*src) : CFilePath();
  if (name == "SOUND") {
    m_elements.push_back(std::make_unique<CDynamicSoundElement>(path));
    return;
  }
  auto image = std::make_unique<CDynamicImageElement>(path);
  const auto flag = [&](const char* key) { return find(key) != nullptr && GetBoolAttribute(*find(key)); };
  image->fontSize = flag("font_size");
  image->fontColor = flag("font_color");
  image->fontShape = flag("font_shape");
  m_elements.push_back(std::move(image));
  ++m_state.charCount;
}

void CDynamicTextMarkup::ApplyFontAttribute(const std::string& name, const CAttribute& value, bool typeTag) {
  CFontState& font = *m_font;
  if (name == "speed") {
    font.speed = Scaled(GetSizeAttribute(value, m_settings.baseSpeed));
  } else if (name == "interval") {
    font.interval = Scaled(GetSizeAttribute(value, m_settings.baseInterval));
  } else if (name == "sound") {
    font.sound = GetPathAttribute(value);
  } else if (name == (typeTag ? "style" : "effect")) {
    font.effect = TextEffectCodeFromName(GetStringAttribute(value));
  } else if (typeTag) {
    RaiseMarkupError(kLineTypeAttribute);
  } else if (name == "color" || name == "shadow" || name == "rim") {
    uint32_t& target = name == "color" ? font.color : name == "shadow" ? font.shadow : font.rim;
    target = GetColorAttribute(value);
  } else if (name == "size") {
    font.size = GetSizeAttribute(value, m_settings.baseSize);
  } else if (name == "bold" || name == "italic" || name == "strike" || name == "under") {
    uint8_t& target = name == "bold" ? font.bold : name == "italic" ? font.italic : name == "strike" ? font.strike : font.under;
    target = GetBoolAttribute(value) ? 1 : 0;
  } else if (name == "face") {
    const std::string face = GetStringAttribute(value);
    if (!IsFontNameAccepted(face)) RaiseMarkupError(kLineFaceNotAccepted);
    font.face = face;
  } else if (name == "style") {
    const CTextStyle* style = GetTextStyleTable().Find(GetStringAttribute(value));
    if (style == nullptr) RaiseMarkupError(kLineUnknownStyle);
    style->ApplyTo(font, m_settings.factor);
  } else {
    RaiseMarkupError(kLineFontAttribute);
  }
}

void CDynamicTextMarkup::OpenFontTag(int32_t code) {
  m_state.fontStack.push_back(*m_font);
  m_state.tagStack.push_back(code);
}

// Pops tag codes down to code (0: all of them); a font tag gives its saved
// state back, a ruby its closing element.
void CDynamicTextMarkup::CloseOpenTags(int32_t code) {
  while (!m_state.tagStack.empty()) {
    const int32_t popped = m_state.tagStack.back();
    if (popped == kTagRuby) {
      m_elements.push_back(std::make_unique<CDynamicRubyCloseElement>());
    } else if (!m_state.fontStack.empty()) {
      *m_font = m_state.fontStack.back();
      m_state.fontStack.pop_back();
      AddFontChange();
    }
    m_state.tagStack.pop_back();
    if (popped == code) return;
  }
}

// group -> "(" base "/" ruby ")" | "(" ruby ")"; position is after the "(".
size_t CDynamicTextMarkup::ParseRubyGroup(const std::string& text, size_t position) {
  m_state.tagStack.push_back(kTagRuby);
  auto open = std::make_unique<CDynamicRubyOpenElement>("");
  size_t pos = position;
  std::string first;
  while (pos < text.size() && text[pos] != '/' && text[pos] != ')') {
    if (std::strchr("<,.(", text[pos]) != nullptr) RaiseMarkupError(kLineRubyMark);
    std::string character;
    if (ReadTextCharacter(text, pos, character)) first += character;
  }
  if (first.empty()) RaiseMarkupError(kLineRubyEmpty);
  if (pos < text.size() && text[pos] == ')') {
    open->text = first;
    InsertRubyOverRun(std::move(open));
    return pos + 1;
  }
  m_elements.push_back(std::move(open));
  auto* rubyOpen = static_cast<CDynamicRubyOpenElement*>(m_elements.back().get());
  pos = position;
  while (pos < text.size() && text[pos] != '/') {
    if (std::strchr("<,.()", text[pos]) != nullptr) RaiseMarkupError(kLineRubyBaseMark);
    std::string character;
    if (ReadTextCharacter(text, pos, character)) AddCharacter(character);
  }
  if (pos == text.size()) RaiseMarkupError(kLineRubyTextMissing);
  ++pos;
  std::string ruby;
  while (pos < text.size() && text[pos] != ')') {
    if (std::strchr("<,.(/", text[pos]) != nullptr) RaiseMarkupError(kLineRubyTextMark);
    std::string character;
    if (ReadTextCharacter(text, pos, character)) ruby += character;
  }
  if (pos == text.size() || ruby.empty()) RaiseMarkupError(kLineRubyTextMissing);
  rubyOpen->text = ruby;
  CloseOpenTags(kTagRuby);
  return pos + 1;
}

// A group without a base covers the double-byte characters just before it,
// never those of an earlier piece, which are already laid out.
void CDynamicTextMarkup::InsertRubyOverRun(std::unique_ptr<CDynamicRubyOpenElement> open) {
  size_t start = m_elements.size();
  while (start > m_pieceStart && m_elements[start - 1]->GetKind() == kDynamicCharacter &&
         static_cast<const CDynamicCharacterElement&>(*m_elements[start - 1]).IsDoubleByte()) {
    --start;
  }
  if (start == m_elements.size()) RaiseMarkupError(kLineRubyNoBase);
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(start), std::move(open));
  CloseOpenTags(kTagRuby);
}

void CDynamicTextMarkup::AddCharacter(const std::string& character) {
  m_elements.push_back(std::make_unique<CDynamicCharacterElement>(character));
  ++m_state.charCount;
}

void CDynamicTextMarkup::AddFontChange() { m_elements.push_back(std::make_unique<CDynamicFontElement>(*m_font)); }

void CDynamicTextMarkup::AddPause(int32_t milliseconds) {
  m_elements.push_back(std::make_unique<CDynamicPauseElement>(milliseconds));
}

int32_t CDynamicTextMarkup::Scaled(int32_t milliseconds) const {
  return SaturatedMarkupInt(std::trunc(static_cast<double>(milliseconds) * m_settings.factor));
}

CVariant CDynamicTextMarkup::Literal(const CAttribute& value) const {
  return m_settings.version == kVersionRawValues ? ReadRawMarkupLiteral(value.raw) : value.value;
}

std::string CDynamicTextMarkup::GetStringAttribute(const CAttribute& value) const {
  if (m_settings.version == kVersionRawValues) return value.raw;
  if (value.value.GetKind() != kKindString) RaiseMarkupError(kLineNotString);
  return value.value.GetString();
}

CFilePath CDynamicTextMarkup::GetPathAttribute(const CAttribute& value) const {
  if (m_settings.version != kVersionRawValues && value.value.GetKind() != kKindString) {
    RaiseMarkupError(kLineNotPath);
  }
  return CFilePath(CombinePath(m_settings.basePath, GetStringAttribute(value)));
}

uint32_t CDynamicTextMarkup::GetColorAttribute(const CAttribute& value) const {
  const CVariant literal = Literal(value);
  if (literal.GetKind() == kKindColor) return literal.GetColor();
  if (m_settings.version != kVersionRawValues) RaiseMarkupError(kLineNotColor);
  return static_cast<uint32_t>(SaturatedMarkupInt(RawMarkupNumber(literal)));
}

int32_t CDynamicTextMarkup::GetIntAttribute(const CAttribute& value) const {
  const CVariant literal = Literal(value);
  if (m_settings.version == kVersionRawValues) return SaturatedMarkupInt(RawMarkupNumber(literal));
  if (literal.GetKind() != kKindInt) RaiseMarkupError(kLineNotInt);
  return literal.GetInt();
}

bool CDynamicTextMarkup::GetBoolAttribute(const CAttribute& value) const {
  const CVariant literal = Literal(value);
  if (m_settings.version == kVersionRawValues) return RawMarkupNumber(literal) != 0;
  if (literal.GetKind() != kKindBool) RaiseMarkupError(kLineNotBool);
  return literal.GetBool();
}

int32_t CDynamicTextMarkup::GetSizeAttribute(const CAttribute& value, int32_t base) const {
  const CVariant literal = Literal(value);
  if (m_settings.version == kVersionRawValues) return std::max(0, SaturatedMarkupInt(RawMarkupNumber(literal)));
  if (literal.GetKind() == kKindInt) {
    if (literal.GetInt() < 0) RaiseMarkupError(kLineNegativeSize);
    return literal.GetInt();
  }
  if (literal.GetKind() != kKindPercent) RaiseMarkupError(kLineNotSize);
  if (literal.GetDouble() < 0) RaiseMarkupError(kLineNegativePercent);
  return SaturatedMarkupInt(std::floor(base * literal.GetDouble() * 0.01 + 0.5));
}

CCommandValue CDynamicTextMarkup::GetCommandAttribute(const CAttribute& value) const {
  const CVariant literal = Literal(value);
  if (literal.GetKind() != kKindCommand) RaiseMarkupError(kLineNotCommand);
  return literal.GetCommand();
}

}  // namespace kvq
