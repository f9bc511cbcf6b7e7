#include "script/compiler/text_creation_arguments.h"

#include "script/compiler/creation_arguments.h"
#include "script/values/command_value.h"

namespace kvq {

namespace {

// Fixed report lines of the text words, one per refused condition.
enum : int {
  kLineHAlign = 430,
  kLineVAlign = 432,
  kLineDirection = 434,
  kLineVoiceFlow = 436,
  kLineLogBracket = 442,
  kLineStyle = 444,
};

// CTextArguments starts both alignments as "BaseLine", which gives 3 here and in the vertical
// list, the same value a CTextCreation starts with.
constexpr WordCode kHAligns[] = {{"Left", 1}, {"Center", 2}, {"BaseLine", 3}, {"Right", 4}, {"JustFit", 5}};
constexpr WordCode kVAligns[] = {{"Top", 1}, {"Middle", 2}, {"BaseLine", 3}, {"Bottom", 4}, {"JustFit", 5}};
// The word is spelled "Horizonal" in every script.
constexpr WordCode kDirections[] = {{"Horizonal", 1}, {"Vertical", 0}};
// Only zero or not zero counts here, so "Once" is 0, unlike the flow code 1 it has in a sound
// command.
constexpr WordCode kVoiceFlows[] = {{"Once", 0}, {"Repeat", 1}};
constexpr WordCode kLogBrackets[] = {{"None", 1},  {"Space", 2},  {"Key", 3},   {"DKey", 4},
                                     {"Paren", 5}, {"Square", 6}, {"Quote", 7}, {"DQuote", 8}};

}  // namespace

// An int 0 and "Auto" both give 0, and only given tells them apart. Nothing is returned after the
// raise, so this relies on RaiseScriptSyntaxError not coming back.
int32_t ReadBoxSide(const CVariant& value, int badLine, bool& given) {
  given = value.GetKind() == kKindInt;
  if (given) return value.GetInt();
  if (value.GetKind() == kKindString && value.GetString() == "Auto") return 0;
  RaiseScriptSyntaxError(kCreationFileCode, badLine, "a size is an int or \"Auto\"");
}

const char* CTextArguments::Name(const char* plain, const char* balloon) const {
  return m_command == kBalloonCommand ? balloon : plain;
}

std::vector<CArgumentRequest> CTextArguments::Requests() {
  CTextCreation& t = m_text;
  std::vector<CArgumentRequest> requests = {
      CArgumentRequest("text", t.text),
      CArgumentRequest("text_base", m_textBase),
      CArgumentRequest(Name("line_space", "text_line_space"), t.lineSpace),
      CArgumentRequest(Name("line_min", "text_line_min"), t.lineMin),
      CArgumentRequest(Name("char_space", "text_char_space"), t.charSpace),
      CArgumentRequest(Name("blend", "text_blend"), t.blend, kParamBlendMode),
      CArgumentRequest(Name("sampling", "text_sampling"), m_sampling),
      CArgumentRequest(Name("h_align", "text_h_align"), m_hAlign),
      CArgumentRequest(Name("v_align", "text_v_align"), m_vAlign),
      CArgumentRequest(Name("direction", "text_direction"), m_direction),
      CArgumentRequest(Name("ruby_size", "text_ruby_size"), t.rubySize),
      CArgumentRequest(Name("ruby_offset", "text_ruby_offset"), t.rubyOffset),
      CArgumentRequest("id", t.log.id),
      CArgumentRequest("voice", t.log.voice),
      CArgumentRequest("voice_volume", m_volume, kParamPercent),
      CArgumentRequest("voice_pan", m_pan, kParamPercent),
      CArgumentRequest("voice_frequency", m_frequency, kParamPercent),
      CArgumentRequest("voice_flow", m_voiceFlow),
      CArgumentRequest("log_bracket", m_logBracket),
      CArgumentRequest(Name("base_size", "text_base_size"), t.baseSize),
      CArgumentRequest(Name("base_interval", "text_base_interval"), t.baseInterval),
      CArgumentRequest(Name("base_speed", "text_base_speed"), t.baseSpeed),
      CArgumentRequest(Name("short_wait", "text_short_wait"), t.shortWait),
      CArgumentRequest(Name("long_wait", "text_long_wait"), t.longWait),
      CArgumentRequest(Name("style", "text_style"), t.style),
  };
  // The indents exist for the text command alone and are read after the shared arguments.
  if (m_command == kTextCommand) {
    requests.emplace_back("indent_head", t.indentHead);
    requests.emplace_back("indent_next", t.indentNext);
  }
  return requests;
}

// Must follow the reading of the arguments; before it, the members still hold their default words
// and those would be mapped instead.
void CTextArguments::MapWords() {
  m_text.hAlign = CodeOfWord(m_hAlign, kHAligns, kLineHAlign);
  m_text.vAlign = CodeOfWord(m_vAlign, kVAligns, kLineVAlign);
  m_text.horizontal = CodeOfWord(m_direction, kDirections, kLineDirection) != 0;
  m_text.log.voiceRepeats = CodeOfWord(m_voiceFlow, kVoiceFlows, kLineVoiceFlow) != 0;
}

void CTextArguments::MapLogBracket() {
  m_text.log.bracket = CodeOfWord(m_logBracket, kLogBrackets, kLineLogBracket);
}

// An empty style means none and passes, and without a maker no style can be checked, so each name
// passes.
void CTextArguments::CheckStyle(const CTextNodeMaker* maker) const {
  if (!m_text.style.empty() && maker != nullptr && !maker->HasTextStyle(m_text.style)) {
    RaiseScriptSyntaxError(kCreationFileCode, kLineStyle, QuoteForDetail(m_text.style) + " is no text style");
  }
}

CTextCreation& CTextArguments::Finish(int32_t z, const std::string& basePath, int32_t version) {
  m_text.z = z;
  // Call Finish once for each reading: with base "A" and text "B" the first call gives "AB", and a
  // second would give "AAB".
  m_text.text = m_textBase + m_text.text;
  m_text.sampling = m_sampling != 0;
  // Percents become fractions: the default volume of 100 gives 1.0, and a pan of -50 gives -0.5.
  m_text.log.voiceVolume = m_volume * 0.01f;
  m_text.log.voicePan = m_pan * 0.01f;
  m_text.log.voiceFrequency = m_frequency * 0.01f;
  m_text.basePath = basePath;
  m_text.version = version;
  // The reference points into this object and is valid only as long as it lives.
  return m_text;
}

}  // namespace kvq
