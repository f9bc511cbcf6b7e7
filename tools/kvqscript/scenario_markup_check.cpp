#include "tools/kvqscript/scenario_markup_check.h"

#include <memory>
#include <optional>

#include "foundation/error_detail.h"
#include "game/scenario/script_loader.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "scene/text_instructions.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "text/balloon_node_factory.h"
#include "text/dynamic_text_element.h"
#include "text/dynamic_text_markup.h"
#include "text/font_state.h"
#include "text/text_node_factory.h"

namespace kvq {

namespace {

void CheckPrototype(const CCreateEntry& create) {
  // A copy is parsed, as the stage parses its copy.
  const std::unique_ptr<CNodeBase> node = create.GetPrototype().Clone();
  CTextNodeFactory().CheckMarkup(*node);
  CBalloonNodeFactory().CheckMarkup(*node);
}

// Each piece alone: tags left open by an earlier piece change how it looks, never whether it reads.
void CheckAddedText(const CTextAddInstruction& add) {
  CMarkupSettings settings;
  settings.version = kScenarioNodeVersion;
  CDynamicMarkupState state;
  CDynamicTextElementList elements;
  CFontState font;
  CDynamicTextMarkup(settings, state, elements).ParseText(add.GetText(), font, false);
}

// Each text is checked at the line that makes it or adds it, as the game names it.
void CheckBody(const CScriptMethod& method) {
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    const auto* action = dynamic_cast<const CActionInstruction*>(&entry.GetInstruction());
    if (action == nullptr) continue;
    const auto* create = dynamic_cast<const CCreateEntry*>(&action->GetAction());
    const auto* add = dynamic_cast<const CTextAddInstruction*>(&action->GetAction());
    if (create == nullptr && add == nullptr) continue;
    std::optional<CErrorPlaceScope> place;
    if (entry.GetSourcePlace()) place.emplace(*entry.GetSourcePlace());
    if (create != nullptr) CheckPrototype(*create);
    if (add != nullptr) CheckAddedText(*add);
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
