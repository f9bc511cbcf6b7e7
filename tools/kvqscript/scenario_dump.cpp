/*
 * Prints a compiled scenario as text, one line per code entry, pages first and then the methods of
 * each class. DumpScenarioClass walks the method tables, DumpBody numbers the entries of one
 * method, and Describe adds the operands of the instruction types it knows. Names and strings are
 * turned from Shift_JIS into UTF-8 as they are written. Jump targets use the same numbering as the
 * entry lines, so a target can be looked up in the listing.
 */
#include "tools/kvqscript/scenario_dump.h"

#include <string>

#include "game/scenario/scenario_instructions.h"
#include "platform/sjis_utf8.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/select_instruction.h"
#include "script/runtime/skippable_region.h"
#include "script/runtime/statement_instructions.h"

namespace kvq {

namespace {

std::string Quoted(const std::string& sjis) { return "\"" + SjisToUtf8(sjis) + "\""; }

// "+3 -> 7": a relative offset and the entry it leads to from the entry after index.
std::string Leads(int32_t index, int32_t offset) {
  // An offset of 0 means the next entry: at index 5 it gives "+0 -> 6", and -2 gives "-2 -> 4".
  // std::to_string writes the minus sign itself, so only the plus is added here.
  return (offset < 0 ? std::to_string(offset) : "+" + std::to_string(offset)) + " -> " +
         std::to_string(index + 1 + offset);
}

// What the scenario's control instructions and a few others hold; empty for the rest.
std::string Describe(const CInstruction& instruction, int32_t index) {
  // The casts are tried in turn and the first that fits gives the text, so a type derived from
  // another one listed here would have to be tested before its base.
  if (const auto* skip = dynamic_cast<const CScenarioConditionalSkip*>(&instruction)) {
    return "skip " + Leads(index, skip->GetCount()) + " unless " + Quoted(skip->GetCondition());
  }
  if (const auto* operate = dynamic_cast<const CScenarioOperateInstruction*>(&instruction)) {
    return "operate " + Quoted(operate->GetExpression());
  }
  if (const auto* jump = dynamic_cast<const CJumpInstruction*>(&instruction)) {
    return "jump " + Leads(index, jump->GetOffset());
  }
  if (const auto* select = dynamic_cast<const CSelectInstruction*>(&instruction)) {
    std::string text = "select";
    for (const CSelectInstruction::Choice& choice : select->GetChoices()) {
      // "select" is six characters long, so a longer text means that a choice has been added
      // already: the first choice follows a space, later ones a comma.
      text += (text.size() > 6 ? ", " : " ") + Quoted(choice.label) + " " + Leads(index, choice.offset);
    }
    return text;
  }
  if (const auto* region = dynamic_cast<const CSkippableRegion*>(&instruction)) {
    return "skipable " + Leads(index, region->GetJumpOffset());
  }
  if (const auto* shift = dynamic_cast<const CShiftPageInstruction*>(&instruction)) return "shift " + SjisToUtf8(shift->GetPage());
  if (const auto* call = dynamic_cast<const CCallPageInstruction*>(&instruction)) return "call " + SjisToUtf8(call->GetPage());
  if (const auto* wait = dynamic_cast<const CWaitTimeInstruction*>(&instruction)) {
    return "wait " + std::to_string(wait->GetTime());
  }
  // An action instruction wraps the action it runs, so a second cast looks inside it. Actions
  // other than a create fall through to the empty text.
  if (const auto* action = dynamic_cast<const CActionInstruction*>(&instruction)) {
    if (const auto* create = dynamic_cast<const CCreateEntry*>(&action->GetAction())) {
      return "create " + Quoted(create->GetName()) + " kind " + std::to_string(create->GetPrototype().GetKind());
    }
  }
  return {};
}

void DumpBody(const char* heading, const std::string& name, const CScriptMethod& method, const char* indent,
              std::ostream& out) {
  out << indent << heading << " " << SjisToUtf8(name) << "\n";
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    const CInstruction& instruction = entry.GetInstruction();
    out << indent << "  " << i << ": kind " << instruction.GetKind() << " type " << instruction.GetTypeId();
    if (!entry.GetTarget().empty()) out << " to " << Quoted(entry.GetTarget());
    const std::string description = Describe(instruction, i);
    // An instruction without a description still gets its line with kind and type, so the
    // numbering has no gaps.
    if (!description.empty()) out << " " << description;
    out << "\n";
  }
}

}  // namespace

void DumpScenarioClass(const CScriptClass& scriptClass, std::ostream& out) {
  for (const auto& [name, method] : scriptClass.GetMembers().GetMethods()) DumpBody("page", name, *method, "", out);
  for (const auto& [name, table] : scriptClass.GetClasses()) {
    out << "class " << SjisToUtf8(name) << "\n";
    // The indent puts a method two spaces under its class line and its entries at four.
    for (const auto& [methodName, method] : table->GetMethods()) DumpBody("method", methodName, *method, "  ", out);
  }
}

}  // namespace kvq
