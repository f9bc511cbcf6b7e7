#include "tools/kvqscript/scenario_markup_check.h"

#include <memory>
#include <string>

#include "foundation/error_detail.h"
#include "platform/sjis_utf8.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/balloon_node_maker.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/compiler/text_node_maker.h"

namespace kvq {

namespace {

void CheckPrototype(const CCreateEntry& create, const std::string& where) {
  const CErrorSubjectScope subject(
      [&] { return "the text of " + QuoteForDetail(create.GetName()) + " in " + where; });
  // The makers leave alone what is not theirs; a copy is parsed, as the stage parses its copy.
  const std::unique_ptr<CNodeBase> node = create.GetPrototype().Clone();
  if (const CTextNodeMaker* text = GetTextNodeMaker()) text->CheckMarkup(*node);
  if (const CBalloonNodeMaker* balloon = GetBalloonNodeMaker()) balloon->CheckMarkup(*node);
}

void CheckBody(const CScriptMethod& method, const std::string& where) {
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const auto* action = dynamic_cast<const CActionInstruction*>(&method.GetCodeEntry(i)->GetInstruction());
    if (action == nullptr) continue;
    if (const auto* create = dynamic_cast<const CCreateEntry*>(&action->GetAction())) CheckPrototype(*create, where);
  }
}

}  // namespace

void CheckScenarioMarkup(const CScriptClass& scriptClass) {
  for (const auto& [name, method] : scriptClass.GetMembers().GetMethods()) CheckBody(*method, "page " + SjisToUtf8(name));
  for (const auto& [className, table] : scriptClass.GetClasses()) {
    for (const auto& [name, method] : table->GetMethods()) {
      CheckBody(*method, "method " + SjisToUtf8(name) + " of class " + SjisToUtf8(className));
    }
  }
}

}  // namespace kvq
