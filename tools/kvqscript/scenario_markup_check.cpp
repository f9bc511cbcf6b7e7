#include "tools/kvqscript/scenario_markup_check.h"

#include <memory>
#include <optional>

#include "foundation/error_detail.h"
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

void CheckPrototype(const CCreateEntry& create) {
  // The makers leave alone what is not theirs; a copy is parsed, as the stage parses its copy.
  const std::unique_ptr<CNodeBase> node = create.GetPrototype().Clone();
  if (const CTextNodeMaker* text = GetTextNodeMaker()) text->CheckMarkup(*node);
  if (const CBalloonNodeMaker* balloon = GetBalloonNodeMaker()) balloon->CheckMarkup(*node);
}

// Each text is checked at the line that makes it, as the game names it when the node starts.
void CheckBody(const CScriptMethod& method) {
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    const auto* action = dynamic_cast<const CActionInstruction*>(&entry.GetInstruction());
    if (action == nullptr) continue;
    const auto* create = dynamic_cast<const CCreateEntry*>(&action->GetAction());
    if (create == nullptr) continue;
    std::optional<CErrorPlaceScope> place;
    if (entry.GetSourcePlace()) place.emplace(*entry.GetSourcePlace());
    CheckPrototype(*create);
  }
}

}  // namespace

void CheckScenarioMarkup(const CScriptClass& scriptClass) {
  for (const auto& [name, method] : scriptClass.GetMembers().GetMethods()) CheckBody(*method);
  for (const auto& [className, table] : scriptClass.GetClasses()) {
    for (const auto& [name, method] : table->GetMethods()) CheckBody(*method);
  }
}

}  // namespace kvq
