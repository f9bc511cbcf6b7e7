/*
 * Prints a compiled script class as indented text: its version and members, then its structs and
 * nested classes. DumpScriptClass hands each member table to DumpMembers, which writes the
 * variables and passes methods and functions on to DumpBody for their parameters and numbered code
 * entries. Describe adds operands for three instruction types, and ScriptTypeText writes the types
 * for all of them. Strings from the script go through Text, which turns Shift_JIS into UTF-8.
 */
#include "tools/kvqscript/script_dump.h"

#include <string>

#include "platform/sjis_utf8.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/declare_local_instruction.h"
#include "script/compiler/deferred_command_instruction.h"
#include "script/compiler/member_table.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/values/value_stack_room.h"

namespace kvq {

namespace {

// AppendTypeText writes a struct by its class name and does not ask here for it; a kind without a
// case gives "none".
const char* KindName(int32_t kind) {
  switch (kind) {
    case kKindBool: return "bool";
    case kKindInt: return "int";
    case kKindFloat: return "float";
    case kKindPercent: return "percent";
    case kKindColor: return "color";
    case kKindString: return "string";
    case kKindCommand: return "command";
    case kKindVector: return "vector";
    case kKindList: return "list";
    case kKindSet: return "set";
    case kKindMap: return "map";
    case kKindVariant: return "variant";
    case kKindVoid: return "void";
    default: return "none";
  }
}

std::string Text(const std::string& sjis) { return SjisToUtf8(sjis); }

// What an instruction the compiler makes itself holds; other instructions show kind and id only.
std::string Describe(const CInstruction& instruction) {
  if (const auto* scope = dynamic_cast<const CScopeInstruction*>(&instruction)) {
    static const char* const operations[] = {"?", "push frame", "pop frame", "push scope", "pop scopes"};
    const int32_t op = scope->GetOperation();
    // Operations 1 to 4 index the table and any other value prints "?", so an unknown one cannot
    // read outside it. From 3 up the level follows: operation 3 at level 2 gives "push scope 2",
    // operation 1 just "push frame".
    return std::string(op >= 1 && op <= 4 ? operations[op] : operations[0]) +
           (op >= 3 ? " " + std::to_string(scope->GetLevel()) : std::string());
  }
  if (const auto* local = dynamic_cast<const CDeclareLocalInstruction*>(&instruction)) {
    std::string text = "local " + ScriptTypeText(local->GetType()) + " $" + Text(local->GetName());
    // A local declared without an initial expression has a null root, which must not be asked for
    // its text; the line then ends after the name.
    if (local->GetInitial().GetRoot()) text += " = " + Text(local->GetInitial().GetRoot()->ToText());
    return text;
  }
  if (const auto* deferred = dynamic_cast<const CDeferredCommandInstruction*>(&instruction)) {
    const CCommandExpression& command = deferred->GetCommand();
    std::string text = "deferred " + Text(command.GetName()) + "(";
    for (int i = 0; i < command.GetCount(); ++i) {
      const CNamedArgument& argument = command.GetItem(i);
      // Arguments are written as name=expression with a comma between them, so two of them read
      // like "deferred Name(a=1, b=2)".
      text += (i ? ", " : "") + Text(argument.GetName()) + "=" + Text(argument.GetExpression()->GetRoot()->ToText());
    }
    return text + ")";
  }
  return {};
}

void DumpBody(const std::string& heading, const std::string& name, const CScriptMethod& method, std::ostream& out) {
  out << "  " << heading << " " << Text(name) << "(";
  const auto& parameters = method.GetParameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    // A parameter has its type from its default value, and both are shown: an int with the default
    // 5 reads "int $n = 5".
    out << (i ? ", " : "") << ScriptTypeText(parameters[i].defaultValue.GetType()) << " $"
        << Text(parameters[i].name) << " = " << Text(parameters[i].defaultValue.GetValue().ToText());
  }
  out << ")";
  // The heading also decides whether a result type is shown, so DumpMembers must pass exactly
  // "function" for functions.
  if (heading == "function") out << " -> " << ScriptTypeText(method.GetResultType());
  out << "\n";
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    const CInstruction& instruction = entry.GetInstruction();
    out << "    " << i << ": kind " << instruction.GetKind() << " type " << instruction.GetTypeId();
    if (!entry.GetTarget().empty()) out << " to \"" << Text(entry.GetTarget()) << "\"";
    const std::string description = Describe(instruction);
    if (!description.empty()) out << " " << description;
    out << "\n";
  }
}

void DumpMembers(const CMemberTable& members, const char* methodHeading, std::ostream& out) {
  for (const auto& [name, variable] : members.GetDeclarations().GetVariables()) {
    out << "  member " << ScriptTypeText(variable.GetType()) << " $" << Text(name) << " = "
        << Text(variable.GetValue().ToText()) << "\n";
  }
  // The heading for methods comes from the caller: "motion" for the script class itself, "method"
  // for its structs and nested classes. Functions have the same heading everywhere.
  for (const auto& [name, method] : members.GetMethods()) DumpBody(methodHeading, name, *method, out);
  for (const auto& [name, function] : members.GetFunctions()) DumpBody("function", name, *function, out);
}

}  // namespace

namespace {

// Element types nest as deep as the script wrote them: the text is appended in one pass, with
// room on the stack at each level.
void AppendTypeText(const CScriptType& type, std::string& text) {
  // When the stack has too little room, the same call is made again inside WithValueRoom and this
  // one returns. The test stands before the first append, so nothing is written twice, and the
  // lambda holds text by reference, so the output goes on in the same string.
  if (!HasValueRoom()) return WithValueRoom([&] { AppendTypeText(type, text); });
  text += type.GetKind() == kKindStruct ? Text(type.GetClassName()) : KindName(type.GetKind());
  // A type without elements ends here, with no brackets. A list of int vectors gives
  // "list<vector<int>>", and a map with the elements string and int gives "map<string, int>".
  if (type.GetElementCount() == 0) return;
  text += "<";
  for (int i = 0; i < type.GetElementCount(); ++i) {
    if (i) text += ", ";
    AppendTypeText(type.GetElement(i), text);
  }
  text += ">";
}

}  // namespace

std::string ScriptTypeText(const CScriptType& type) {
  std::string text;
  AppendTypeText(type, text);
  return text;
}

void DumpScriptClass(const CScriptClass& scriptClass, std::ostream& out) {
  out << "version " << scriptClass.GetVersion() << "\n";
  DumpMembers(scriptClass.GetMembers(), "motion", out);
  for (const auto& [name, definition] : scriptClass.GetStructs()) {
    out << "struct " << Text(name) << "\n";
    DumpMembers(*definition, "method", out);
  }
  for (const auto& [name, table] : scriptClass.GetClasses()) {
    out << "class " << Text(name) << "\n";
    DumpMembers(*table, "method", out);
  }
}

}  // namespace kvq
