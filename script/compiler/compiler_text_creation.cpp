// CreateText: a rich-text node whose markup is known when the script compiles. Its words are
// checked before the check-only test, so constant bad words are refused even when another
// argument is a variable; the node itself comes from the text subsystem's maker.
#include <string>
#include <vector>

#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/text_creation_arguments.h"
#include "script/compiler/text_node_maker.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Fixed report lines of this command's sizes.
enum : int {
  kLineWidth = 438,
  kLineHeight = 440,
};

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
  CTextArguments textArguments(CTextArguments::kTextCommand);
  CVariant w = MakeStringVariant("Auto"), h = MakeStringVariant("Auto");
  std::vector<CArgumentRequest> requests = {CArgumentRequest("w", w), CArgumentRequest("h", h)};
  for (const CArgumentRequest& request : textArguments.Requests()) requests.push_back(request);
  ReadCreationArguments(arguments, common, requests);
  textArguments.MapWords();
  CTextCreation& text = textArguments.Creation();
  bool heightGiven = false;
  text.width = ReadBoxSide(w, kLineWidth, text.fixedWidth);
  text.height = ReadBoxSide(h, kLineHeight, heightGiven);
  textArguments.MapLogBracket();
  const CTextNodeMaker* maker = GetTextNodeMaker();
  textArguments.CheckStyle(maker);
  if (IsCheckOnly()) return;
  textArguments.Finish(common.z, GetCurrentBasePath(), GetOwnerVersion());
  EmitMarkedUpNode(*this, method, maker, [&](const CTextNodeMaker& m) { return m.MakeTextNode(text); }, common);
}

}  // namespace kvq
