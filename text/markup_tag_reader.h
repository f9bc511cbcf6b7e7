#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "foundation/file_path.h"
#include "script/values/variant.h"
#include "text/font_state.h"

// What the text markup and the dynamic text markup read alike: a tag with
// its attributes, the attribute values, and the font a font tag opens.
namespace kvq {

class CTextReader;

// The codes the markups keep on their stacks of open tags.
enum MarkupTagCode : int32_t {
  kMarkupBold = 1,
  kMarkupItalic,
  kMarkupStrike,
  kMarkupUnder,
  kMarkupFont,
  kMarkupType,
  kMarkupRuby,
};

// What a parse takes from its node.
struct CMarkupSettings {
  int32_t version = 0;  // of the script that made the node
  double scale = 1.0;  // times of the markup are scaled by it
  int32_t shortWait = 100;
  int32_t longWait = 500;
  int32_t baseSize = 16;
  int32_t baseSpeed = 200;
  int32_t baseInterval = 100;
  std::string basePath;  // IMG, OBJECT, SOUND and typing sound names are joined to it
};

// A tag attribute's value: a literal, or in version 100 the raw text that
// the attribute's reader reads.
struct CMarkupAttribute {
  CVariant value;
  std::string raw;
  std::string tag;  // the tag and the attribute's name, for a refusal's words
  std::string name;

  // "<FONT> color" (UTF-8), as a refusal names the attribute.
  std::string Subject() const;
};
// By name in ascending byte order; a repeated name keeps its last value.
using CMarkupAttributeMap = std::map<std::string, CMarkupAttribute>;

// What the tags of both markups take, in the words of a refusal.
inline constexpr const char* kMarkupWaitUsage = "time (the milliseconds, as <WAIT time=800>)";
inline constexpr const char* kMarkupSpaceUsage = "size (the pixels, as <SPACE size=8>)";
inline constexpr const char* kMarkupFontUsage =
    "color, shadow, rim, size, bold, italic, strike, under, face, style, effect, speed, interval and sound";
inline constexpr const char* kMarkupTypeUsage = "style, speed, interval and sound";
inline constexpr const char* kMarkupRubyUsage = "text (the ruby text)";
inline constexpr const char* kMarkupSoundUsage = "src (the sound file)";

// A tag a markup knows.
struct CMarkupTagRule {
  const char* name;
  int32_t code;  // the tag code it opens or closes, 0 for none
  bool closing;
  const char* attributes;  // the names it takes, blank separated; null: checked when applied
  int misuseLine;
  const char* usage;  // what it takes, in the words a refusal tells the game maker; "" for nothing
};

// The lines of one markup's "Sintax Error"s in its file: reading a tag,
// applying it, reading a value.
struct CMarkupErrorLines {
  int file;
  int noTagName, slashWithoutName, endInsideTag, noAttributeName, noEquals, noQuote;
  int unknownTag, typeInNewScript, closeTypeInNewScript, typeAttribute, fontAttribute, faceNotAccepted, unknownStyle;
  int notString, notFile, notColor, notInt, notBool, notSize, negativeSize, negativePercent;
};

// Where the markups differ in reading.
struct CMarkupDialect {
  CMarkupErrorLines lines;
  // Lax: a quote before an attribute name is passed over and a version-100
  // value may open with either quote. Strict: only a double quote opens one,
  // and its closing quote belongs to the value.
  bool laxQuotes;
  const char* name;  // as a refusal names the markup: "text markup"
  std::span<const CMarkupTagRule> rules;  // the tags it knows
};

class CMarkupTagReader {
 public:
  CMarkupTagReader(const CMarkupDialect& dialect, const CMarkupSettings& settings)
      : m_dialect(dialect), m_settings(settings) {}

  // The markup's "Sintax Error" at line, with what was refused for the detail line (UTF-8).
  [[noreturn]] void Raise(int line, const std::string& what) const;
  bool IsRawVersion() const;

  // tag -> ( identifier | "/" identifier ) { identifier "=" value } ">"
  // from pos, just after the "<", to just after the ">".
  void ReadTag(const std::string& markup, size_t& pos, std::string& name, CMarkupAttributeMap& attributes) const;
  // The rule of a tag: an unknown tag, TYPE in a newer script and an
  // attribute the tag does not take are errors.
  const CMarkupTagRule& CheckTag(const std::string& name, const CMarkupAttributeMap& attributes) const;
  // The font of the opening font tag code: its attributes, then its own style.
  void ApplyFontTag(CFontState& font, int32_t code, const CMarkupAttributeMap& attributes) const;

  // A time of the markup times the scale, truncated.
  int32_t Scaled(int32_t milliseconds) const;
  CVariant Literal(const CMarkupAttribute& value) const;
  std::string ReadString(const CMarkupAttribute& value) const;
  CFilePath ReadFile(const CMarkupAttribute& value) const;
  uint32_t ReadColor(const CMarkupAttribute& value) const;
  int32_t ReadInt(const CMarkupAttribute& value) const;
  bool ReadBool(const CMarkupAttribute& value) const;
  // A pixel count or a percent of base.
  int32_t ReadSize(const CMarkupAttribute& value, int32_t base) const;

 private:
  void ReadAttributes(CTextReader& reader, const std::string& tag, CMarkupAttributeMap& attributes) const;
  // True when the value was an unquoted word of version 100, which ends at the word's end.
  bool ReadValue(CTextReader& reader, CMarkupAttribute& attribute) const;
  const CMarkupTagRule* FindRule(const std::string& name) const;
  // What a refused attribute name is told after: the quoting of values after a bare word,
  // else what the tag takes.
  std::string AttributeHint(const std::string& tag, bool afterWord) const;
  [[noreturn]] void RefuseAttribute(int line, const std::string& tag, const std::string& name) const;
  // A value of the wrong kind: "<FONT> color: expected EXPECTED, found ...".
  [[noreturn]] void RefuseValue(int line, const CMarkupAttribute& value, const char* expected) const;
  void ApplyFontAttribute(CFontState& font, const std::string& name, const CMarkupAttribute& value,
                          bool typeTag) const;

  const CMarkupDialect& m_dialect;
  const CMarkupSettings& m_settings;
};

// A double truncated into an int, saturated at the int's ends; NaN gives 0.
int32_t SaturatedMarkupInt(double value);

// The words of refused ruby groups, which both markups read alike: a mark in its part ("text",
// "base" or "ruby text"), an empty group, a short group after no double-byte characters, and a
// group whose ruby text is missing (opened: what follows its "(").
std::string RubyMarkRefusal(const std::string& part, const std::string& mark);
std::string EmptyRubyRefusal();
std::string RubyWithoutBaseRefusal(const std::string& ruby);
std::string MissingRubyTextRefusal(const std::string& opened);
// The words of what the layouts of both markups refuse: a ruby opened inside another (by
// their ruby texts), a ruby that a ruby size below 1 cannot draw, and a picture tag's file that
// could not be read (the failure of the read when it gave one).
std::string NestedRubyRefusal(const std::string& outer, const std::string& inner);
std::string RubySizeRefusal(const std::string& ruby, int32_t rubySize);
std::string UnreadablePictureRefusal(const CFilePath& path);

// Reads one character of the markup at pos, taking an "&" escape: two bytes
// for a lead byte. An "&" or a lead byte that ends the markup is the
// character reader's internal error.
std::string ReadMarkupCharacter(const std::string& markup, size_t& pos);

}  // namespace kvq
