/*
 * Holds a script body as a list of code entries and runs it in a loop moved by a program counter.
 * A call from an expression goes through CallFunction, which tests the arguments, RunCall, which
 * sets up the frame and tests the result, and RunBody, which steps through the entries.
 * BindArguments instead only prepares a frame and leaves the running to others. RunBody hands the
 * entries it can to int code that GetIntCode builds from the same entries, so each edit that adds,
 * replaces or removes entries marks that code stale.
 */
#include "script/compiler/script_method.h"

#include <utility>

#include "foundation/exception.h"
#include "platform/stack_room.h"
#include "script/compiler/function_run.h"
#include "script/values/command_value.h"
#include "script/values/compiled_expression.h"
#include "script/values/scope_stack.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"

namespace kvq {

namespace {

constexpr int kScriptMethodFile = 20501;
// Fixed report lines of this file.
constexpr int kLineNegativeIndex = 1;
constexpr int kLineSetIndex = 2;
constexpr int kLineBindName = 3;
constexpr int kLineBindType = 4;
constexpr int kLineNoStep = 5;
// Where the stack can grow no more.
constexpr int kLineCallDepth = 7;

// A call goes on while the stack keeps this much room for the call's own frames and for a
// report shown from inside it; below that it goes on on a fresh piece of stack.
constexpr size_t kCallStackRoom = size_t{256} << 10;

}  // namespace

// The int code is not copied: the new object starts with m_intCodeMade false and builds its own
// from its cloned entries.
CScriptMethod::CScriptMethod(const CScriptMethod& other)
    : m_parameters(other.m_parameters), m_resultType(other.m_resultType), m_memberHome(other.m_memberHome) {
  m_code.reserve(other.m_code.size());
  for (const auto& entry : other.m_code) m_code.push_back(std::make_unique<CCodeEntry>(*entry));
}

void CScriptMethod::AddParameter(const std::string& name, const CVariable& defaultValue) {
  m_parameters.push_back({name, defaultValue});
}

void CScriptMethod::AppendInstruction(std::unique_ptr<CInstruction> instruction) {
  AppendTargetInstruction(std::string(), std::move(instruction));
}

void CScriptMethod::AppendTargetInstruction(const std::string& target, std::unique_ptr<CInstruction> instruction) {
  m_code.push_back(std::make_unique<CCodeEntry>(target, std::move(instruction)));
  CodeChanged();
}

void CScriptMethod::AppendCodeEntry(std::unique_ptr<CCodeEntry> entry) {
  m_code.push_back(std::move(entry));
  CodeChanged();
}

const CCodeEntry* CScriptMethod::GetCodeEntry(int32_t index) const {
  if (index < 0) RaiseScriptInternalError(kScriptMethodFile, kLineNegativeIndex);
  return static_cast<size_t>(index) < m_code.size() ? m_code[static_cast<size_t>(index)].get() : nullptr;
}

// The whole entry is replaced, so the old target and source place go with it.
void CScriptMethod::SetCodeEntry(int32_t index, std::unique_ptr<CInstruction> instruction) {
  if (index < 0 || static_cast<size_t>(index) >= m_code.size())
    RaiseScriptInternalError(kScriptMethodFile, kLineSetIndex);
  m_code[static_cast<size_t>(index)] = std::make_unique<CCodeEntry>(std::string(), std::move(instruction));
  CodeChanged();
}

void CScriptMethod::SetSourcePlace(int32_t first, const std::shared_ptr<const IErrorPlace>& place) {
  for (size_t i = static_cast<size_t>(first); i < m_code.size(); ++i) {
    // A place set earlier wins. If entries 4 and 5 were given one first, a later call with first 2
    // fills 2, 3 and whatever follows 5 without a place.
    if (!m_code[i]->GetSourcePlace()) m_code[i]->SetSourcePlace(place);
  }
}

void CScriptMethod::RemoveLastCode() {
  if (!m_code.empty()) m_code.pop_back();
  CodeChanged();
}

// Entries move as they are, with no jump renumbered. Behind 10 existing entries, entry 3 becomes
// 13: a relative jump keeps its distance, while an absolute one still names its old index.
void CScriptMethod::MoveCodeTo(CScriptMethod& other) {
  other.m_code.reserve(other.m_code.size() + m_code.size());
  for (auto& entry : m_code) other.m_code.push_back(std::move(entry));
  m_code.clear();
  CodeChanged();
  other.CodeChanged();
}

// The member home is not carried over either; the clone's is null.
std::unique_ptr<CScriptMethod> CScriptMethod::CloneCode() const {
  auto clone = std::make_unique<CScriptMethod>();
  clone->m_code.reserve(m_code.size());
  for (const auto& entry : m_code) clone->m_code.push_back(std::make_unique<CCodeEntry>(*entry));
  return clone;
}

// The result type and the member home stay as they were.
void CScriptMethod::Clear() {
  m_code.clear();
  m_parameters.clear();
  CodeChanged();
}

// The frame is left on the scope stack for the body that follows. A parameter the command does not
// name keeps its default, and a name given twice ends with the later value.
void CScriptMethod::BindArguments(CScriptObject& object, const CCommandValue& arguments) const {
  CScopeStack& scopes = object.GetScopeStack();
  scopes.PushFrame();
  scopes.MarkFramePrepared();
  for (const CMethodParameter& parameter : m_parameters) scopes.DeclareVariable(parameter.name, parameter.defaultValue);
  for (int i = 0; i < arguments.GetCount(); ++i) {
    const CNamedArgument& argument = arguments.GetItem(i);
    CVariable* local = scopes.FindVariable(argument.GetName());
    if (!local) RaiseScriptInternalError(kScriptMethodFile, kLineBindName);
    const CVariant& value = *argument.GetValue();
    // The local still holds its default here, so the default's value type is what the argument
    // must match; a variant parameter takes any type.
    if (!local->GetType().Is(kKindVariant) && !value.GetType().Equals(local->GetValue().GetType())) {
      RaiseScriptInternalError(kScriptMethodFile, kLineBindType);
    }
    local->SetValue(value);
  }
}

// Arguments match by position and exact type, without conversion. For parameters (int, variant),
// the types (int, string) pass and (string, int) throw. The result is written only after every
// test has passed.
void CScriptMethod::CheckArguments(CScriptType& result, const std::vector<CScriptType>& argumentTypes) const {
  if (argumentTypes.size() != m_parameters.size()) throw CException_Operate();
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    const CScriptType& declared = m_parameters[i].defaultValue.GetType();
    if (!declared.Is(kKindVariant) && !argumentTypes[i].Equals(declared)) throw CException_Operate();
  }
  result = m_resultType;
}

void CScriptMethod::CallFunction(CVariant& result, CScriptObject& object, const std::vector<CVariant>& arguments) const {
  // The same tests as in CheckArguments, now on the values. They come before any frame is pushed,
  // so a mismatch leaves the scope stack untouched.
  if (arguments.size() != m_parameters.size()) throw CException_Operate();
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    const CScriptType& declared = m_parameters[i].defaultValue.GetType();
    if (!declared.Is(kKindVariant) && !arguments[i].GetType().Equals(declared)) throw CException_Operate();
  }
  // Script functions may call one another as deep as memory lets the stack grow.
  if (!RunWithStackRoom(kCallStackRoom, [&] { RunCall(result, object, arguments); }))
    RaiseScriptInternalError(kScriptMethodFile, kLineCallDepth);
}

void CScriptMethod::RunCall(CVariant& result, CScriptObject& object, const std::vector<CVariant>& arguments) const {
  CScopeStack& scopes = object.GetScopeStack();
  scopes.PushFrame();
  scopes.MarkFramePrepared();
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    // The local takes the argument's own type, so a variant parameter that receives an int is
    // declared here as an int.
    scopes.DeclareVariable(m_parameters[i].name, CVariable(arguments[i].GetType(), arguments[i]));
  }
  // Stays void when the body ends without returning a value, which the test below relies on.
  CVariant value = MakeVoidVariant();
  RunBody(value, object);
  // A void function must give no value, a variant one may give anything or nothing, and any other
  // must give exactly its type. An int function that ends with a plain return therefore throws.
  const bool fits = m_resultType.Is(kKindVoid)      ? value.GetType().Is(kKindVoid)
                    : m_resultType.Is(kKindVariant) ? true
                                                    : !value.GetType().Is(kKindVoid) && value.GetType().Equals(m_resultType);
  if (!fits) throw CException_Operate();
  // Assigned last, so a call that throws leaves the caller's result as it was.
  result = std::move(value);
}

// Entries without a function step, or whose effect or condition has no expression, get no int code
// and are left to RunBody's switch.
const CIntCode& CScriptMethod::GetIntCode() const {
  if (m_intCodeMade) return m_intCode;
  m_intCode = CIntCode();
  const int32_t size = GetCodeSize();
  for (int32_t i = 0; i < size; ++i) {
    const CFunctionStep* step = m_code[static_cast<size_t>(i)]->GetFunctionStep();
    if (!step) continue;
    const CFunctionStep::Form form = step->GetForm();
    const CExprNode* root = form.expression ? form.expression->GetRoot() : nullptr;
    switch (form.kind) {
      // Offsets count from the entry after the jump: at entry 4, a relative offset 3 leads to 4 +
      // 1 + 3 = 8, an absolute one to entry 3. Conditions below use the relative form alone.
      case CFunctionStep::Form::kJump: m_intCode.AppendJump(i, form.relative ? i + 1 + form.offset : form.offset); break;
      case CFunctionStep::Form::kEffect:
        if (root) m_intCode.AppendEffect(i, *root);
        break;
      case CFunctionStep::Form::kCondition:
        if (root) m_intCode.AppendCondition(i, *root, i + 1 + form.offset);
        break;
      default: break;
    }
  }
  m_intCode.Finish(size);
  // Set only once the code is finished, so a build broken off by an exception starts afresh next
  // time.
  m_intCodeMade = true;
  return m_intCode;
}

// The entries must not change during a run: the size is read once and the int code is kept by
// pointer.
void CScriptMethod::RunBody(CVariant& result, CScriptObject& object) const {
  CFunctionRun run(object);
  // Where the run has a scope of its own over the call's locals, the int code runs the int
  // statements, int conditions and jumps; it leaves to the instructions every other entry and
  // every entry whose int step meets what its tree refuses.
  CScopeStack* scopes = run.IsDirect() ? run.GetNames().GetLocalSlots() : nullptr;
  const CIntCode* intCode = scopes ? &GetIntCode() : nullptr;
  // The int code leaves the frame's slots as they are; an instruction may change them.
  CScopeStack::CIntRow locals = scopes ? scopes->GetTopIntRow() : CScopeStack::CIntRow();
  const int32_t size = GetCodeSize();
  int32_t pc = 0;
  // A jump before the first entry ends the run as a jump past the last one does.
  while (pc >= 0 && pc < size) {
    if (intCode && intCode->Starts(pc)) {
      // Run returns the entry to go on with. That entry goes straight to the switch without
      // another Starts test, so one the int code left is run by its instruction instead of being
      // offered again.
      pc = intCode->Run(locals, pc);
      if (pc < 0 || pc >= size) break;
    }
    const CCodeEntry& entry = *m_code[static_cast<size_t>(pc)];
    // Advanced before the entry runs, so steps count their offsets from the next entry, as
    // GetIntCode does, and an entry that does not jump simply goes on.
    ++pc;
    switch (entry.GetTypeId()) {
      case kTypeReturnValue: {
        const CValueReturn* ret = entry.GetValueReturn();
        if (!ret) RaiseScriptInternalError(kScriptMethodFile, kLineNoStep);
        // Evaluated before the frame is popped, since the expression may read the call's locals.
        result = run.Evaluate(ret->GetReturnExpression());
        object.GetScopeStack().PopFrame();
        return;
      }
      // The result is not touched, so RunCall sees the void it started with.
      case kTypeReturn: object.GetScopeStack().PopFrame(); return;
      case kTypeConditionalJump:
      case kTypeSwitch:
      case kTypeJump: {
        const CFunctionStep* step = entry.GetFunctionStep();
        // These entries choose the next pc, which only a step can return; Execute below gives none
        // back.
        if (!step) RaiseScriptInternalError(kScriptMethodFile, kLineNoStep);
        pc = step->RunInFunction(run, pc);
        break;
      }
      default:
        // Statements that only evaluate and declare run here when the run has its own scope.
        if (const CFunctionStep* step = entry.GetFunctionStep(); step && run.IsDirect()) {
          pc = step->RunInFunction(run, pc);
        } else {
          object.Execute(entry.GetInstruction());
        }
        break;
    }
    if (scopes) locals = scopes->GetTopIntRow();
  }
}

}  // namespace kvq
