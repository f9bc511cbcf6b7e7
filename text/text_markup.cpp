/*
 * Turns rich text into a flat list of elements in reading order, and writes such a list back as
 * text. Parse walks the markup once, handing tags to ApplyTag and brackets to ParseRuby, which
 * move the shared position on. A font tag changes m_font and puts the resulting state into the
 * list. m_openTags and m_savedFonts hold the nesting: the codes of open tags on one, the font
 * states to return to on the other.
 */
#include "text/text_markup.h"

#include <cstring>
#include <string>

#include "foundation/shift_jis.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kTextMarkupFile = 20109;

// Each value is handed to RaiseMarkupError as the line of the report, so renumbering them changes
// what a faulty markup reports.
enum MarkupError : int {
  kErrorRubyMark = 185,
  kErrorRubyEmpty = 201,
  kErrorRubyNoBase = 239,
  kErrorRubyBaseMark = 276,
  kErrorRubyTextMark = 308,
  kErrorRubyTextEmpty = 324,
  kErrorFontAttribute = 573,
  kErrorTypeAttribute = 612,
};

// An opening and a closing row share a code, which CloseTag looks for on the stack. Rows with code
// 0 have no closing tag and are never pushed, which leaves 0 free to mean every open tag. An
// opening row without a branch of its own in ApplyTag is treated as a font tag.
constexpr CMarkupTagRule kTagRules[] = {
    {"WAIT", 0, false, "time", 497, kMarkupWaitUsage},
    {"SPACE", 0, false, "size", 517, kMarkupSpaceUsage},
    {"BR", 0, false, "", 528, ""},
    {"FONT", kMarkupFont, false, nullptr, kErrorFontAttribute, kMarkupFontUsage},
    {"/FONT", kMarkupFont, true, "", 584, ""},
    {"TYPE", kMarkupType, false, nullptr, kErrorTypeAttribute, kMarkupTypeUsage},
    {"/TYPE", kMarkupType, true, "", 630, ""},
    {"B", kMarkupBold, false, "", 637, ""},
    {"/B", kMarkupBold, true, "", 651, ""},
    {"I", kMarkupItalic, false, "", 658, ""},
    {"/I", kMarkupItalic, true, "", 672, ""},
    {"U", kMarkupUnder, false, "", 679, ""},
    {"/U", kMarkupUnder, true, "", 693, ""},
    {"S", kMarkupStrike, false, "", 700, ""},
    {"/S", kMarkupStrike, true, "", 714, ""},
    {"RUBY", kMarkupRuby, false, "text", 731, kMarkupRubyUsage},
    {"/RUBY", kMarkupRuby, true, "", 742, ""},
    {"IMG", 0, false, "src", 760, "src (the picture file)"},
    {"SOUND", 0, false, "src", 784, kMarkupSoundUsage},
};

constexpr CMarkupDialect kTextMarkupDialect = {
    .lines = {kTextMarkupFile, 853, 846, 872, 921, 882, 904, 796, 595, 627, kErrorTypeAttribute, kErrorFontAttribute,
              556, 565, 335, 342, 360, 378, 432, 472, 442, 456},
    .laxQuotes = true,
    .name = "text markup",
    .rules = kTagRules};

// Scripts of a lower version get "(" as an ordinary character.
constexpr int32_t kVersionBracketRuby = 400;

[[noreturn]] void RaiseMarkupError(int line, const std::string& what) {
  RaiseScriptSyntaxError(kTextMarkupFile, line, what);
}

// The characters of a ruby part up to one of the stop bytes, with "&"
// escapes taken; an unescaped byte of marks is the error of line, said of the part.
struct CRubyPart {
  // One entry for each character, double-byte or not, with escapes already resolved; a mark found
  // in here was therefore escaped.
  std::vector<std::string> characters;
  char stop = '\0';  // the stop byte found, or 0 at the end of the markup
};

CRubyPart ReadRubyPart(const std::string& markup, size_t& pos, const char* stops, const char* marks, int line,
                       const char* partName) {
  CRubyPart part;
  while (pos < markup.size()) {
    const char c = markup[pos];
    if (std::strchr(stops, c) != nullptr) {
      part.stop = c;
      ++pos;
      return part;
    }
    if (std::strchr(marks, c) != nullptr) RaiseMarkupError(line, RubyMarkRefusal(partName, std::string(1, c)));
    part.characters.push_back(ReadMarkupCharacter(markup, pos));
  }
  return part;
}

}  // namespace

CTextMarkupParser::CTextMarkupParser(const CTextMarkupSettings& settings, CTextElementList& elements)
    : m_settings(settings), m_reader(kTextMarkupDialect, settings), m_elements(elements) {}

// markup -> { tag | wait mark | ruby | "&" char | char }
void CTextMarkupParser::Parse(const std::string& markup, bool closeAll) {
  // The parser's own state starts over, but m_elements is only appended to. Interval and speed are
  // scaled before the first font element takes them, and that element precedes the start delay, so
  // a font is in force from the beginning.
  m_font = m_settings.baseFont;
  m_font.interval = m_reader.Scaled(m_font.interval);
  m_font.speed = m_reader.Scaled(m_font.speed);
  m_savedFonts.clear();
  m_openTags.clear();
  m_charCount = 0;
  AddFontElement();
  if (m_settings.startDelay != 0) m_elements.push_back(std::make_unique<CTextWaitElement>(m_settings.startDelay));
  const bool raw = m_reader.IsRawVersion();
  size_t pos = 0;
  while (pos < markup.size()) {
    const char c = markup[pos];
    if (c == '<') {
      ++pos;
      ApplyTag(markup, pos);
    } else if (raw && (c == '\t' || (c == '\r' && pos + 1 < markup.size() && markup[pos + 1] == '\n'))) {
      // Raw versions drop tabs and CR LF pairs: "a", tab, "b", CR, LF, "c" gives three characters.
      // A CR or LF on its own goes to AddChar.
      pos += c == '\t' ? 1 : 2;
    } else if (c == ',' || c == '.') {
      // A comma waits the long time and a full stop the short one, and neither is shown; "&," and
      // "&." give the character instead.
      AddWait(m_reader.Scaled(c == ',' ? m_settings.longWait : m_settings.shortWait));
      ++pos;
    } else if (c == '(' && m_settings.version >= kVersionBracketRuby) {
      ++pos;
      ParseRuby(markup, pos);
    } else {
      AddChar(ReadMarkupCharacter(markup, pos));
    }
  }
  if (closeAll) CloseTag(0);
}

// tag -> name { [quote] attribute "=" value } ">"
void CTextMarkupParser::ApplyTag(const std::string& markup, size_t& pos) {
  std::string name;
  CMarkupAttributeMap attributes;
  m_reader.ReadTag(markup, pos, name, attributes);
  const CMarkupTagRule* rule = &m_reader.CheckTag(name, attributes);
  const auto find = [&attributes](const char* key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
  };
  if (rule->closing) {
    CloseTag(rule->code);
  } else if (name == "WAIT") {
    const CMarkupAttribute* time = find("time");
    // A wait is time and follows the scale; the size of a SPACE is taken as written.
    AddWait(time ? m_reader.Scaled(m_reader.ReadInt(*time)) : 0);
  } else if (name == "SPACE") {
    const CMarkupAttribute* size = find("size");
    m_elements.push_back(std::make_unique<CTextSpaceElement>(size ? m_reader.ReadInt(*size) : 0));
  } else if (name == "BR") {
    m_elements.push_back(std::make_unique<CTextBreakElement>());
  } else if (name == "RUBY") {
    const CMarkupAttribute* text = find("text");
    m_openTags.push_back(kMarkupRuby);
    m_elements.push_back(std::make_unique<CTextRubyOpenElement>(text ? m_reader.ReadString(*text) : ""));
  } else if (name == "IMG" || name == "SOUND") {
    const CMarkupAttribute* src = find("src");
    const CFilePath path = src ? m_reader.ReadFile(*src) : CFilePath();
    if (name == "IMG") {
      m_elements.push_back(std::make_unique<CTextImageElement>(path));
    } else {
      m_elements.push_back(std::make_unique<CTextSoundElement>(path));
    }
  } else {
    OpenFontTag(rule->code);
    m_reader.ApplyFontTag(m_font, rule->code, attributes);
    AddFontElement();
  }
}

// Call this before the font changes. Both stacks grow together for font tags, while a ruby goes on
// m_openTags alone; CloseTag relies on this to pair each font code with its state.
void CTextMarkupParser::OpenFontTag(int32_t code) {
  m_savedFonts.push_back(m_font);
  m_openTags.push_back(code);
}

// Pops tag codes until code (0: all of them); each font tag gives its saved
// state back, each ruby its closing element.
void CTextMarkupParser::CloseTag(int32_t code) {
  // Tags opened inside the closed one end with it: with B inside FONT, "/FONT" first pops the bold
  // code and returns to the font's state, then pops the font code and returns to the state before
  // both.
  while (!m_openTags.empty()) {
    const int32_t popped = m_openTags.back();
    m_openTags.pop_back();
    if (popped == kMarkupRuby) {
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
  if (pos == markup.size()) RaiseMarkupError(kErrorRubyEmpty, EmptyRubyRefusal());
  CRubyPart first = ReadRubyPart(markup, pos, "/)", "<,.(", kErrorRubyMark, "text");
  if (first.characters.empty() && first.stop != '\0') RaiseMarkupError(kErrorRubyEmpty, EmptyRubyRefusal());
  if (first.stop != ')') {
    // The base is taken before the ruby text is read.
    m_openTags.push_back(kMarkupRuby);
    // Added with its text still empty so that the base characters follow it. The reference stays
    // good because the list holds pointers: its growth moves those, not the elements.
    auto open = std::make_unique<CTextRubyOpenElement>("");
    CTextRubyOpenElement& opened = *open;
    m_elements.push_back(std::move(open));
    for (const std::string& character : first.characters) {
      // An unescaped mark has already ended or failed the part, so this meets escaped ones: "&,"
      // is refused in a base, though ruby text may hold it.
      if (character.size() == 1 && std::strchr("<,.()", character[0]) != nullptr) {
        RaiseMarkupError(kErrorRubyBaseMark, RubyMarkRefusal("base", character));
      }
      AddChar(character);
    }
    const CRubyPart ruby = ReadRubyPart(markup, pos, ")", "<,.(/", kErrorRubyTextMark, "ruby text");
    // Without a "/" or ")" the first part ran to the end, so the second is empty as well. The
    // message quotes what was opened: "(ab" gives "ab", "(ab/)" gives "ab/".
    if (first.stop == '\0' || ruby.characters.empty()) {
      std::string opened;
      for (const std::string& character : first.characters) opened += character;
      if (first.stop == '/') opened += "/";
      RaiseMarkupError(kErrorRubyTextEmpty, MissingRubyTextRefusal(opened));
    }
    for (const std::string& character : ruby.characters) opened.text += character;
    CloseTag(kMarkupRuby);
    return;
  }
  std::string text;
  for (const std::string& character : first.characters) text += character;
  AddShortRuby(text);
}

// The ruby covers the double-byte characters that end the text so far.
void CTextMarkupParser::AddShortRuby(const std::string& ruby) {
  // Walks back over double-byte characters; a one-byte character, a wait, a font change or an
  // earlier ruby's close ends the run. After "a" and two double-byte characters, start is the
  // index of the first of the two, and the opening element is inserted there.
  size_t start = m_elements.size();
  while (start > 0 && m_elements[start - 1]->GetKind() == CTextElement::kChar &&
         static_cast<const CTextCharElement&>(*m_elements[start - 1]).IsDoubleByte()) {
    --start;
  }
  if (start == m_elements.size()) RaiseMarkupError(kErrorRubyNoBase, RubyWithoutBaseRefusal(ruby));
  m_openTags.push_back(kMarkupRuby);
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(start),
                    std::make_unique<CTextRubyOpenElement>(ruby));
  CloseTag(kMarkupRuby);
}

void CTextMarkupParser::AddWait(int32_t milliseconds) {
  m_elements.push_back(std::make_unique<CTextWaitElement>(milliseconds));
}

// Characters are counted here alone, so a ruby's base counts, while its ruby text, waits and
// pictures do not.
void CTextMarkupParser::AddChar(const std::string& character) {
  m_elements.push_back(std::make_unique<CTextCharElement>(character));
  ++m_charCount;
}

void CTextMarkupParser::AddFontElement() { m_elements.push_back(std::make_unique<CTextFontElement>(m_font)); }

std::string WriteMarkup(const CTextElementList& elements, bool markupForm) {
  std::string text;
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case CTextElement::kChar: {
        const std::string& character = static_cast<const CTextCharElement&>(*element).character;
        // Unescaped, these would be read back as the start of a tag or an escape.
        if (character == "<" || character == "&") text += '&';
        if (markupForm || (character != " " && character != "\x81\x40")) text += character;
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
      // Font states, waits, sounds and space elements are written in neither form.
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
  // Bracket numbers start at 1 and the table at 0: 3 takes entry 2, while 0 or 9 takes entry 0,
  // which adds nothing.
  const size_t index = bracket >= 1 && bracket <= 8 ? static_cast<size_t>(bracket - 1) : 0;
  return kBrackets[index].open + text + kBrackets[index].close;
}

}  // namespace kvq
