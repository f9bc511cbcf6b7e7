/*
 * Turns one piece of text markup into elements at the end of a node's list. ParseText walks the
 * piece from left to right, hands tags to ApplyTag and bracketed readings to ParseRubyGroup, and
 * makes pauses and plain characters into elements at once. What must outlive a piece sits in the
 * caller's font and in CDynamicMarkupState: the tag stack holds the codes of open tags, the font
 * stack a saved font for each open font tag but none for a ruby. CloseOpenTags unwinds both in
 * step.
 */
#include "text/dynamic_text_markup.h"

#include <cstring>
#include <string>

#include "foundation/error_detail.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"

namespace kvq {
namespace {

constexpr int kDynamicTextMarkupFile = 20040;

// Passed on as the line of the script error. kLinePr has a second use: ApplyTag knows the PR rule
// by it, so no other rule may carry 541.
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
  kLineNotCommand = 477,
  kLinePr = 541,
  kLineFontAttribute = 585,
  kLineTypeAttribute = 624,
};

// A code other than 0 marks a tag that stays open until the closing rule with the same code. A
// rule with code 0 leaves nothing open; unless ApplyTag tests its name earlier, it reaches
// AddPlacedTag, where any name but OBJECT and SOUND makes an image.
constexpr CMarkupTagRule kTagRules[] = {
    {"WAIT", 0, false, "time", 504, kMarkupWaitUsage},
    {"SPACE", 0, false, "size", 524, kMarkupSpaceUsage},
    {"BR", 0, false, "", 535, ""},
    {"PR", 0, false, nullptr, kLinePr, ""},
    {"FONT", kMarkupFont, false, nullptr, kLineFontAttribute, kMarkupFontUsage},
    {"/FONT", kMarkupFont, true, "", 596, ""},
    {"TYPE", kMarkupType, false, nullptr, kLineTypeAttribute, kMarkupTypeUsage},
    {"/TYPE", kMarkupType, true, "", 642, ""},
    {"B", kMarkupBold, false, "", 649, ""},
    {"/B", kMarkupBold, true, "", 663, ""},
    {"I", kMarkupItalic, false, "", 670, ""},
    {"/I", kMarkupItalic, true, "", 684, ""},
    {"U", kMarkupUnder, false, "", 691, ""},
    {"/U", kMarkupUnder, true, "", 705, ""},
    {"S", kMarkupStrike, false, "", 712, ""},
    {"/S", kMarkupStrike, true, "", 726, ""},
    {"RUBY", kMarkupRuby, false, "text", 743, kMarkupRubyUsage},
    {"/RUBY", kMarkupRuby, true, "", 754, ""},
    {"IMG", 0, false, "src font_size font_color font_shape", 779,
     "src (the picture file), and font_size, font_color and font_shape (true or false)"},
    {"OBJECT", 0, false, "src", 804, "src (a command, as Image(...))"},
    {"SOUND", 0, false, "src", 822, kMarkupSoundUsage},
    {"W", 0, false, "", 834, ""},
};

constexpr CMarkupDialect kDynamicMarkupDialect = {
    .lines = {kDynamicTextMarkupFile, 902, 895, 911, 959, 921, 944, 844, 607, 639, kLineTypeAttribute, kLineFontAttribute,
              568, 577, 332, 339, 357, 375, 429, 469, 439, 453},
    .laxQuotes = false,
    .name = "dynamic text markup",
    .rules = kTagRules};

// Must not return: the branches of ParseText that call it don't move pos, so the loop would spin
// on the same character.
[[noreturn]] void RaiseMarkupError(int line, const std::string& what) {
  RaiseScriptSyntaxError(kDynamicTextMarkupFile, line, what);
}

}  // namespace

CDynamicTextMarkup::CDynamicTextMarkup(const CMarkupSettings& settings, CDynamicMarkupState& state,
                                       CDynamicTextElementList& elements)
    : m_settings(settings), m_reader(kDynamicMarkupDialect, settings), m_state(state), m_elements(elements) {}

// piece -> { tag | pause mark | ruby group | "&" char | char }
void CDynamicTextMarkup::ParseText(const std::string& text, CFontState& font, bool closeAll) {
  m_font = &font;
  m_pieceStart = m_elements.size();
  // Interval and speed are scaled in a copy. The caller's font runs on into the next piece, where
  // scaling it in place would apply the scale a second time.
  CFontState scaled = font;
  scaled.interval = m_reader.Scaled(scaled.interval);
  scaled.speed = m_reader.Scaled(scaled.speed);
  m_elements.push_back(std::make_unique<CDynamicFontElement>(scaled));
  const bool raw = m_reader.IsRawVersion();
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '<') {
      ++pos;
      ApplyTag(text, pos);
    } else if (raw && (c == '\t' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n'))) {
      // Skips one character for a tab and two for a line break pair. A lone carriage return or
      // line feed is refused below even in a raw version.
      pos += c == '\t' ? 1 : 2;
    } else if (c == ',' || c == '.') {
      // The comma takes the long wait and the full stop the short one. Neither mark becomes a
      // character.
      AddPause(m_reader.Scaled(c == ',' ? m_settings.longWait : m_settings.shortWait));
      ++pos;
    } else if (c == '(') {
      pos = ParseRubyGroup(text, pos + 1);
    } else if (c == ')') {
      RaiseMarkupError(kLineStrayParen, "\")\" closes no ruby \"(\" (\"&)\" writes the character \")\")");
    } else if (c == '\r' || c == '\n' || c == '\t') {
      RaiseMarkupError(c == '\r' ? kLineCarriageReturn : c == '\n' ? kLineLineFeed : kLineTab,
                       std::string(c == '\t' ? "a tab" : "a line break") +
                           " cannot stand in a dynamic text (<BR> breaks the line)");
    } else {
      AddCharacter(ReadMarkupCharacter(text, pos));
    }
  }
  // Without closeAll the open codes stay in m_state, so bold opened in this piece still holds in
  // the next.
  if (closeAll) CloseOpenTags(0);
}

void CDynamicTextMarkup::ApplyTag(const std::string& text, size_t& pos) {
  std::string name;
  CMarkupAttributeMap attributes;
  m_reader.ReadTag(text, pos, name, attributes);
  const CMarkupTagRule* rule = &m_reader.CheckTag(name, attributes);
  if (rule->misuseLine == kLinePr) RaiseMarkupError(kLinePr, "\"<PR>\" is not taken by the dynamic text markup");
  const auto found = attributes.find(name == "WAIT" ? "time" : name == "SPACE" ? "size" : "text");
  const CMarkupAttribute* value = found == attributes.end() ? nullptr : &found->second;
  if (rule->closing) {
    CloseOpenTags(rule->code);
  } else if (name == "WAIT") {
    AddPause(value ? m_reader.Scaled(m_reader.ReadInt(*value)) : 0);
  } else if (name == "SPACE") {
    m_elements.push_back(std::make_unique<CDynamicSpaceElement>(value ? m_reader.ReadInt(*value) : 0));
  } else if (name == "BR") {
    m_elements.push_back(std::make_unique<CDynamicLineBreakElement>());
  } else if (name == "RUBY") {
    m_state.tagStack.push_back(kMarkupRuby);
    m_elements.push_back(std::make_unique<CDynamicRubyOpenElement>(value ? m_reader.ReadString(*value) : ""));
  } else if (name == "W") {
    // The numbering runs on from piece to piece: counting from 0, the third mark gets 2 whichever
    // piece it stands in.
    m_elements.push_back(std::make_unique<CDynamicWaitMarkElement>(m_state.waitCount++));
  } else if (rule->code == 0) {
    AddPlacedTag(name, attributes);
  } else {
    // The font is saved before ApplyFontTag changes it, since the closing tag brings back this
    // very copy.
    OpenFontTag(rule->code);
    m_reader.ApplyFontTag(*m_font, rule->code, attributes);
    AddFontChange();
  }
}

// IMG, OBJECT and SOUND.
void CDynamicTextMarkup::AddPlacedTag(const std::string& name, const CMarkupAttributeMap& attributes) {
  const auto find = [&attributes](const char* key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
  };
  const CMarkupAttribute* src = find("src");
  if (name == "OBJECT") {
    m_elements.push_back(std::make_unique<CDynamicObjectElement>(src ? GetCommandAttribute(*src) : CCommandValue()));
    // An object counts as one character, as an image does below; a sound isn't counted.
    ++m_state.charCount;
    return;
  }
  const CFilePath path = src ? m_reader.ReadFile(*src) : CFilePath();
  if (name == "SOUND") {
    m_elements.push_back(std::make_unique<CDynamicSoundElement>(path));
    return;
  }
  auto image = std::make_unique<CDynamicImageElement>(path);
  const auto flag = [&](const char* key) { return find(key) != nullptr && m_reader.ReadBool(*find(key)); };
  image->fontSize = flag("font_size");
  image->fontColor = flag("font_color");
  image->fontShape = flag("font_shape");
  m_elements.push_back(std::move(image));
  ++m_state.charCount;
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
    if (popped == kMarkupRuby) {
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
  // Pushed before the form is known, as both forms end in CloseOpenTags with this code. Tags are
  // refused inside the group, so the code is still on top then and nothing else gets closed.
  m_state.tagStack.push_back(kMarkupRuby);
  auto open = std::make_unique<CDynamicRubyOpenElement>("");
  size_t pos = position;
  std::string first;
  // Reads ahead to learn the form: in (ab/cd) it stops at the slash with ab as the base, in (ab)
  // at the bracket, where ab turns out to be the ruby itself.
  while (pos < text.size() && text[pos] != '/' && text[pos] != ')') {
    if (std::strchr("<,.(", text[pos]) != nullptr) {
      RaiseMarkupError(kLineRubyMark, RubyMarkRefusal("text", std::string(1, text[pos])));
    }
    first += ReadMarkupCharacter(text, pos);
  }
  if (first.empty()) RaiseMarkupError(kLineRubyEmpty, EmptyRubyRefusal());
  if (pos < text.size() && text[pos] == ')') {
    open->text = first;
    InsertRubyOverRun(std::move(open));
    return pos + 1;
  }
  m_elements.push_back(std::move(open));
  // The list owns the element now. The pointer stays good while the base characters are added,
  // because a growing list moves the owning pointers and not the elements.
  auto* rubyOpen = static_cast<CDynamicRubyOpenElement*>(m_elements.back().get());
  pos = position;
  while (pos < text.size() && text[pos] != '/') {
    if (std::strchr("<,.()", text[pos]) != nullptr) {
      RaiseMarkupError(kLineRubyBaseMark, RubyMarkRefusal("base", std::string(1, text[pos])));
    }
    AddCharacter(ReadMarkupCharacter(text, pos));
  }
  if (pos == text.size()) RaiseMarkupError(kLineRubyTextMissing, MissingRubyTextRefusal(first));
  ++pos;
  std::string ruby;
  while (pos < text.size() && text[pos] != ')') {
    if (std::strchr("<,.(/", text[pos]) != nullptr) {
      RaiseMarkupError(kLineRubyTextMark, RubyMarkRefusal("ruby text", std::string(1, text[pos])));
    }
    ruby += ReadMarkupCharacter(text, pos);
  }
  if (pos == text.size() || ruby.empty()) {
    RaiseMarkupError(kLineRubyTextMissing, MissingRubyTextRefusal(first + "/" + ruby));
  }
  rubyOpen->text = ruby;
  CloseOpenTags(kMarkupRuby);
  return pos + 1;
}

// A group without a base covers the double-byte characters just before it,
// never those of an earlier piece, which are already laid out.
void CDynamicTextMarkup::InsertRubyOverRun(std::unique_ptr<CDynamicRubyOpenElement> open) {
  // After a font element, a single-byte letter and two double-byte characters, start falls from 4
  // to 2; the opening goes in at 2 and the closing element lands at 5. Any other element, such as
  // a pause or a font change, ends the run.
  size_t start = m_elements.size();
  while (start > m_pieceStart && m_elements[start - 1]->GetKind() == kDynamicCharacter &&
         static_cast<const CDynamicCharacterElement&>(*m_elements[start - 1]).IsDoubleByte()) {
    --start;
  }
  if (start == m_elements.size()) RaiseMarkupError(kLineRubyNoBase, RubyWithoutBaseRefusal(open->text));
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(start), std::move(open));
  CloseOpenTags(kMarkupRuby);
}

void CDynamicTextMarkup::AddCharacter(const std::string& character) {
  m_elements.push_back(std::make_unique<CDynamicCharacterElement>(character));
  ++m_state.charCount;
}

void CDynamicTextMarkup::AddFontChange() { m_elements.push_back(std::make_unique<CDynamicFontElement>(*m_font)); }

void CDynamicTextMarkup::AddPause(int32_t milliseconds) {
  m_elements.push_back(std::make_unique<CDynamicPauseElement>(milliseconds));
}

// Read as a literal in every version: a version-100 value is a string, never a command.
CCommandValue CDynamicTextMarkup::GetCommandAttribute(const CMarkupAttribute& value) const {
  if (value.value.GetKind() != kKindCommand) {
    // A raw version shows the value as it was spelled; otherwise its Shift_JIS text is turned into
    // UTF-8 for the message.
    const std::string found = m_reader.IsRawVersion() ? QuoteForDetail(value.raw) : SjisToUtf8(value.value.ToText());
    RaiseMarkupError(kLineNotCommand, value.Subject() + ": expected a command (as Image(...)), found " + found);
  }
  return value.value.GetCommand();
}

}  // namespace kvq
