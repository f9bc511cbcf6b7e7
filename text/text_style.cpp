/*
 * Reads style definitions into a table of named attribute sets and lays such a set over a font
 * state. Load empties the table and hands a reader to Parse, which adds one style per block,
 * copies the base if one is named and lets ParseEntry store each key together with its present
 * flag. ApplyTo later copies just the flagged attributes, so the target keeps its own values for
 * the rest. Input that breaks the grammar or gives a value of the wrong kind ends in a script
 * error instead of being skipped.
 */
#include "text/text_style.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/definition_file.h"
#include "foundation/error_detail.h"
#include "foundation/nearest_word.h"
#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"
#include "script/values/variant.h"
#include "text/font_definitions.h"

namespace kvq {
namespace {

// Goes to the raise functions together with one of the line constants or StyleError codes below,
// so the pair of numbers tells which check failed.
constexpr int kTextStyleFile = 20583;
constexpr int kLineCannotLoad = 38;
constexpr int kLineScriptError = 60;
constexpr int kLineStyleTwice = 73;

enum StyleError : int {
  kErrorNoWord = 96,
  kErrorNotStyle = 98,
  kErrorNoName = 103,
  kErrorNoBaseName = 119,
  kErrorUnknownBase = 123,
  kErrorNoOpenBrace = 129,
  kErrorEndInsideBlock = 143,
  kErrorNoKey = 147,
  kErrorNoEquals = 152,
  kErrorFaceNotAccepted = 203,
  kErrorUnknownKey = 225,
  kErrorWrongOperator = 236,
  kErrorNoOperator = 240,
  kErrorNotString = 249,
  kErrorSoundNotString = 256,
  kErrorNotColor = 263,
  kErrorNotInt = 270,
  kErrorNotBool = 291,
  kErrorUnknownEffect = 344,
};

[[noreturn]] void RaiseStyleError(int line) { RaiseScriptSyntaxError(kTextStyleFile, line); }

// The position decides the code: index plus one must equal the effect's TypeEffect value, so
// "Bang" at index 2 gives 3. Reordering or inserting a name without the same change to that enum
// would make styles play other effects.
constexpr const char* kEffectNames[] = {"Normal",  "Spit",      "Bang", "Jump", "Fade",   "Shutter", "Flicker",
                                        "Stretch", "OffCenter", "Rise", "Wave", "Spring", "Splash"};

// Demands the exact kind and converts nothing: a string given for size is refused with
// kErrorNotInt even if it holds digits. The answer is the caller's own value, so the readers below
// can chain the getter.
const CVariant& Expect(const CVariant& value, int32_t kind, int errorLine) {
  if (value.GetKind() != kind) RaiseStyleError(errorLine);
  return value;
}

std::string ReadStyleString(const CVariant& value) { return Expect(value, kKindString, kErrorNotString).GetString(); }
uint32_t ReadStyleColor(const CVariant& value) { return Expect(value, kKindColor, kErrorNotColor).GetColor(); }
int32_t ReadStyleInt(const CVariant& value) { return Expect(value, kKindInt, kErrorNotInt).GetInt(); }
uint8_t ReadStyleBool(const CVariant& value) { return Expect(value, kKindBool, kErrorNotBool).GetBool() ? 1 : 0; }
CFilePath ReadStyleSoundPath(const CVariant& value, const std::string& folder) {
  return CFilePath(CombinePath(folder, Expect(value, kKindString, kErrorSoundNotString).GetString()));
}

// A typing time from a style: the value taken as unsigned times the factor;
// a product beyond the int saturates instead of overflowing.
int32_t ScaledTime(int32_t value, double factor) {
  // Going through uint32_t turns -1 into 4294967295, which at factor 1 is held at 2147483647.
  // Ordinary products lose their fraction: 25 at factor 0.5 gives 12.
  const double scaled = std::trunc(static_cast<double>(static_cast<uint32_t>(value)) * factor);
  // std::clamp lets a NaN through and casting one to an integer is undefined, so it becomes 0
  // first.
  if (std::isnan(scaled)) return 0;
  return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

struct CStyleKey {
  const char* key;
  CTextStyle::Attribute attribute;
};

// Ties the word in the file to the flag in present and the case in SetAttribute. A new attribute
// needs an enum value, a row here, a case there and a line in ApplyTo; without the row its key is
// refused as unknown.
constexpr CStyleKey kStyleKeys[] = {
    {"color", CTextStyle::kColor}, {"shadow", CTextStyle::kShadow}, {"rim", CTextStyle::kRim},
    {"size", CTextStyle::kSize},   {"bold", CTextStyle::kBold},     {"italic", CTextStyle::kItalic},
    {"strike", CTextStyle::kStrike}, {"under", CTextStyle::kUnder}, {"face", CTextStyle::kFace},
    {"effect", CTextStyle::kEffect}, {"speed", CTextStyle::kSpeed}, {"interval", CTextStyle::kInterval},
    {"sound", CTextStyle::kSound},
};

// A key that no attribute has: the keys a style takes, and the one meant when it is near.
[[noreturn]] void RefuseStyleKey(const std::string& key) {
  std::vector<std::string> keys;
  for (const CStyleKey& entry : kStyleKeys) keys.emplace_back(entry.key);
  std::string list;
  for (const std::string& each : keys) list += (list.empty() ? "" : ", ") + each;
  RaiseScriptSyntaxError(kTextStyleFile, kErrorUnknownKey,
                         QuoteForDetail(key) + " is no key of a style: a style takes " + list + DidYouMean(key, keys));
}

void SetAttribute(CFontState& values, CTextStyle::Attribute attribute, const CVariant& value,
                  const std::string& folder) {
  switch (attribute) {
    case CTextStyle::kColor: values.color = ReadStyleColor(value); break;
    case CTextStyle::kShadow: values.shadow = ReadStyleColor(value); break;
    case CTextStyle::kRim: values.rim = ReadStyleColor(value); break;
    case CTextStyle::kSize: values.size = ReadStyleInt(value); break;
    case CTextStyle::kBold: values.bold = ReadStyleBool(value); break;
    case CTextStyle::kItalic: values.italic = ReadStyleBool(value); break;
    case CTextStyle::kStrike: values.strike = ReadStyleBool(value); break;
    case CTextStyle::kUnder: values.under = ReadStyleBool(value); break;
    case CTextStyle::kFace:
      values.face = ReadStyleString(value);
      // Checked while the entry is read, so a refused face name stops the parse before the
      // attribute is flagged as present.
      if (!IsFontNameAccepted(values.face)) RaiseStyleError(kErrorFaceNotAccepted);
      break;
    case CTextStyle::kEffect: values.effect = TextEffectCodeFromName(ReadStyleString(value)); break;
    case CTextStyle::kSpeed: values.speed = ReadStyleInt(value); break;
    case CTextStyle::kInterval: values.interval = ReadStyleInt(value); break;
    case CTextStyle::kSound: values.sound = ReadStyleSoundPath(value, folder); break;
    // The length of present rather than an attribute; the case lets the switch name every value of
    // the enum.
    case CTextStyle::kAttributeCount: break;
  }
}

}  // namespace

// The match is exact, letter case included, so "bang" is refused. The error carries the full list
// of names, and because raising it does not return, no code is answered for an unknown word.
int32_t TextEffectCodeFromName(const std::string& word) {
  for (size_t i = 0; i < std::size(kEffectNames); ++i) {
    if (word == kEffectNames[i]) return static_cast<int32_t>(i) + 1;
  }
  const std::vector<std::string> names(std::begin(kEffectNames), std::end(kEffectNames));
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  RaiseScriptSyntaxError(kTextStyleFile, kErrorUnknownEffect,
                         QuoteForDetail(word) + " is no typing effect: one of " + list + DidYouMean(word, names));
}

// Each value is read behind its flag, since an absent attribute still holds its construction value
// and would overwrite the target's. The factor reaches interval and speed alone; size and the
// others are copied as they stand.
void CTextStyle::ApplyTo(CFontState& target, double factor) const {
  if (IsPresent(kSize)) target.size = values.size;
  if (IsPresent(kColor)) target.color = values.color;
  if (IsPresent(kShadow)) target.shadow = values.shadow;
  if (IsPresent(kRim)) target.rim = values.rim;
  if (IsPresent(kFace)) target.face = values.face;
  if (IsPresent(kBold)) target.bold = values.bold;
  if (IsPresent(kItalic)) target.italic = values.italic;
  if (IsPresent(kStrike)) target.strike = values.strike;
  if (IsPresent(kUnder)) target.under = values.under;
  if (IsPresent(kEffect)) target.effect = values.effect;
  if (IsPresent(kInterval)) target.interval = ScaledTime(values.interval, factor);
  if (IsPresent(kSpeed)) target.speed = ScaledTime(values.speed, factor);
  if (IsPresent(kSound)) target.sound = values.sound;
}

CTextStyleTable& GetTextStyleTable() {
  static CTextStyleTable table;
  return table;
}

void CTextStyleTable::Clear() { m_styles.clear(); }

// A style found in the map belongs to the table, and its pointer ends with the next Clear or Load.
// With m_anyNameTaken on, a missing name gets m_nothing, which has no attribute flagged, so
// applying it leaves the font state alone.
const CTextStyle* CTextStyleTable::Find(const std::string& name) const {
  const auto found = m_styles.find(name);
  if (found != m_styles.end()) return found->second.get();
  return m_anyNameTaken ? &m_nothing : nullptr;
}

void CTextStyleTable::Load(const CFilePath& path) {
  // Emptied before the file is read, so a load that fails leaves none of the previous styles
  // behind.
  Clear();
  ParseDefinitionFile(path, {kTextStyleFile, kLineCannotLoad, kLineScriptError}, [this, &path](CTextReader& reader) {
    // Must be set before Parse, because sound names are joined to this folder as their entries are
    // read.
    m_folder = path.GetDirectory() + "\\";
    Parse(reader);
  });
}

CTextStyle& CTextStyleTable::Add(const std::string& name) {
  // Asks Contains and not Find: while any name is taken, Find answers for missing names too, and a
  // new style would look like a duplicate.
  if (Contains(name)) RaiseScriptInternalError(kTextStyleFile, kLineStyleTwice);
  auto& slot = m_styles[name];
  slot = std::make_unique<CTextStyle>();
  return *slot;
}

// file -> { "style" name [":" base] "{" [entry {"," entry}] "}" }
void CTextStyleTable::Parse(CTextReader& reader) {
  while (!reader.IsAtEnd()) {
    std::string word;
    if (reader.ReadIdentifier(word) != kReadSuccess) RaiseStyleError(kErrorNoWord);
    if (word != "style") RaiseStyleError(kErrorNotStyle);
    std::string name;
    if (reader.ReadIdentifier(name) != kReadSuccess) RaiseStyleError(kErrorNoName);
    CTextStyle& style = Add(name);
    if (reader.ExpectOperator(":") == kReadSuccess) {
      std::string base;
      if (reader.ReadIdentifier(base) != kReadSuccess) RaiseStyleError(kErrorNoBaseName);
      const CTextStyle* inherited = Find(base);
      if (inherited == nullptr) RaiseStyleError(kErrorUnknownBase);
      // The copy brings the base's values and flags, which the entries that follow may override.
      // Find sees just the styles added so far, so a base has to stand earlier in the file unless
      // any name is taken. This style is already in the table, so one that names itself finds its
      // own empty entry, and the copy is skipped.
      if (inherited != &style) style = *inherited;
    }
    if (reader.ExpectOperator("{") != kReadSuccess) RaiseStyleError(kErrorNoOpenBrace);
    // An empty block has to be caught here, because ParseEntry demands a key first. "style b : a
    // {}" is thus a plain copy of a.
    if (reader.ExpectOperator("}") == kReadSuccess) continue;
    ParseEntry(reader, style);
  }
}

// entries -> key "=" literal ("," entries | "}")
void CTextStyleTable::ParseEntry(CTextReader& reader, CTextStyle& style) {
  // Each round starts with a key, so a comma directly before the closing brace is an error.
  for (;;) {
    if (reader.IsAtEnd()) RaiseStyleError(kErrorEndInsideBlock);
    std::string key;
    if (reader.ReadIdentifier(key) != kReadSuccess) RaiseStyleError(kErrorNoKey);
    if (reader.ExpectOperator("=") != kReadSuccess) RaiseStyleError(kErrorNoEquals);
    CVariant value;
    ParseLiteralValue(reader, value, false, false);
    const auto* found = std::find_if(std::begin(kStyleKeys), std::end(kStyleKeys),
                                     [&key](const CStyleKey& entry) { return key == entry.key; });
    // The literal has been read by now, so a malformed value is reported ahead of an unknown key.
    if (found == std::end(kStyleKeys)) RefuseStyleKey(key);
    SetAttribute(style.values, found->attribute, value, m_folder);
    // Flagged once the value has been accepted. A repeated key overwrites: after "size = 10, size
    // = 12" the style holds 12.
    style.present[found->attribute] = 1;
    std::string op;
    if (reader.ReadOperator(op) != kReadSuccess) RaiseStyleError(kErrorNoOperator);
    if (op == "}") return;
    if (op != ",") RaiseStyleError(kErrorWrongOperator);
  }
}

}  // namespace kvq
