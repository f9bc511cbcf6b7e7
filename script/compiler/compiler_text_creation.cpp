// CreateText: a rich-text node whose markup is known when the script compiles. Its words are
// checked before the check-only test, so constant bad words are refused even when another
// argument is a variable; the node itself comes from the text subsystem's maker.
#include <memory>
#include <string>

#include "scene/node.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/text_node_maker.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Fixed report lines of this command, one per refused condition.
enum Line : int {
  kLineHAlign = 430,
  kLineVAlign = 432,
  kLineDirection = 434,
  kLineVoiceFlow = 436,
  kLineWidth = 438,
  kLineHeight = 440,
  kLineLogBracket = 442,
  kLineStyle = 444,
};

constexpr WordCode kHAligns[] = {{"Left", 1}, {"Center", 2}, {"BaseLine", 3}, {"Right", 4}, {"JustFit", 5}};
constexpr WordCode kVAligns[] = {{"Top", 1}, {"Middle", 2}, {"BaseLine", 3}, {"Bottom", 4}, {"JustFit", 5}};
// The word is spelled "Horizonal" in every script.
constexpr WordCode kDirections[] = {{"Horizonal", 1}, {"Vertical", 0}};
constexpr WordCode kVoiceFlows[] = {{"Once", 0}, {"Repeat", 1}};
constexpr WordCode kLogBrackets[] = {{"None", 1},  {"Space", 2}, {"Key", 3},   {"DKey", 4},
                                     {"Paren", 5}, {"Square", 6}, {"Quote", 7}, {"DQuote", 8}};

// "w" and "h": an int gives the size, the string "Auto" 0; anything else is refused.
int32_t BoxSide(const CVariant& value, int badLine, bool& given) {
  given = value.GetKind() == kKindInt;
  if (given) return value.GetInt();
  if (value.GetKind() == kKindString && value.GetString() == "Auto") return 0;
  RaiseScriptSyntaxError(kCreationFileCode, badLine, "a size is an int or \"Auto\"");
}

const CTextNodeMaker*& TextNodeMaker() {
  static const CTextNodeMaker* maker = nullptr;
  return maker;
}

}  // namespace

void SetTextNodeMaker(const CTextNodeMaker* maker) { TextNodeMaker() = maker; }

const CTextNodeMaker* GetTextNodeMaker() { return TextNodeMaker(); }

// CreateText(common, w, h, text, text_base, line_space, line_min, char_space, blend, sampling,
// h_align, v_align, direction, ruby_size, ruby_offset, id, voice, voice_volume, voice_pan,
// voice_frequency, voice_flow, log_bracket, base_size, base_interval, base_speed, short_wait,
// long_wait, indent_head, indent_next, style)
void CScriptCompiler::CompileCreateText(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CTextCreation text;
  CVariant w = MakeStringVariant("Auto"), h = MakeStringVariant("Auto");
  std::string textBase, hAlign = "BaseLine", vAlign = "BaseLine", direction = "Horizonal", voiceFlow = "Once",
                        logBracket = "Key";
  float volume = 100.0f, pan = 0.0f, frequency = 100.0f;
  uint8_t sampling = 0;
  ReadCreationArguments(
      arguments, common,
      {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("text", text.text),
       CArgumentRequest("text_base", textBase), CArgumentRequest("line_space", text.lineSpace),
       CArgumentRequest("line_min", text.lineMin), CArgumentRequest("char_space", text.charSpace),
       CArgumentRequest("blend", text.blend, kParamBlendMode), CArgumentRequest("sampling", sampling),
       CArgumentRequest("h_align", hAlign), CArgumentRequest("v_align", vAlign),
       CArgumentRequest("direction", direction), CArgumentRequest("ruby_size", text.rubySize),
       CArgumentRequest("ruby_offset", text.rubyOffset), CArgumentRequest("id", text.id),
       CArgumentRequest("voice", text.voice), CArgumentRequest("voice_volume", volume, kParamPercent),
       CArgumentRequest("voice_pan", pan, kParamPercent), CArgumentRequest("voice_frequency", frequency, kParamPercent),
       CArgumentRequest("voice_flow", voiceFlow), CArgumentRequest("log_bracket", logBracket),
       CArgumentRequest("base_size", text.baseSize), CArgumentRequest("base_interval", text.baseInterval),
       CArgumentRequest("base_speed", text.baseSpeed), CArgumentRequest("short_wait", text.shortWait),
       CArgumentRequest("long_wait", text.longWait), CArgumentRequest("indent_head", text.indentHead),
       CArgumentRequest("indent_next", text.indentNext), CArgumentRequest("style", text.style)});
  text.hAlign = CodeOfWord(hAlign, kHAligns, kLineHAlign);
  text.vAlign = CodeOfWord(vAlign, kVAligns, kLineVAlign);
  text.horizontal = CodeOfWord(direction, kDirections, kLineDirection) != 0;
  text.voiceRepeats = CodeOfWord(voiceFlow, kVoiceFlows, kLineVoiceFlow) != 0;
  bool heightGiven = false;
  text.width = BoxSide(w, kLineWidth, text.fixedWidth);
  text.height = BoxSide(h, kLineHeight, heightGiven);
  text.logBracket = CodeOfWord(logBracket, kLogBrackets, kLineLogBracket);
  const CTextNodeMaker* maker = GetTextNodeMaker();
  if (!text.style.empty() && maker != nullptr && !maker->HasTextStyle(text.style)) {
    RaiseScriptSyntaxError(kCreationFileCode, kLineStyle, QuoteForDetail(text.style) + " is no text style");
  }
  if (IsCheckOnly()) return;
  text.z = common.z;
  text.text = textBase + text.text;
  text.sampling = sampling != 0;
  text.voiceVolume = volume * 0.01f;
  text.voicePan = pan * 0.01f;
  text.voiceFrequency = frequency * 0.01f;
  text.basePath = GetCurrentBasePath();
  text.version = GetOwnerVersion();
  if (maker == nullptr) {
    EmitCreation(method, std::make_unique<CNode>(0, 0, common.z), common);
    return;
  }
  std::unique_ptr<CNodeBase> node = maker->MakeTextNode(text);
  CNodeBase& prototype = *node;
  EmitCreation(method, std::move(node), common);
  maker->CheckMarkup(prototype);
}

}  // namespace kvq
