/*
 * Runs compiled scripts against a real node tree while the test plays the part of the window and
 * the main loop. Load or AddClass fills the registry, Start runs a method of main.txt and marks
 * the stage as running, and each RunFrame then gives time to the script before the scene draws.
 * Names used by scripts are looked up among the locals first and then in main.txt's members, and
 * calls go to main.txt's functions or to the built-in node queries. What reaches the stage from
 * outside its own code is noted in public lists that a test can compare.
 */
#include "tests/support/script_stage_driver.h"

#include <algorithm>

#include "foundation/exception.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/class_node.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq::test {

namespace {

const char kMainScript[] = "main.txt";

}  // namespace

CScriptStageDriver::CScriptStageDriver() : m_registry(&m_cache) {
  // The scene driver made itself the root's stage in its own constructor. This replaces it, so
  // nodes reach the script stage, while m_scene stays their screen.
  m_scene.Root().SetStage(this);
  m_registry.SetOwner(this, this);
}

CScriptStageDriver::~CScriptStageDriver() {
  // Object nodes leave the stage's listener list as they stop: they go while it still exists.
  m_scene.Root().RemoveAllChildren();
  // m_listeners is declared after m_scene and is therefore destroyed before it, so the nodes
  // cannot be left for the member destructors to remove.
  m_scene.Root().FlushRemoved();
  m_registry.Clear();
}

void CScriptStageDriver::Load(const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    // Files compile in name order with this stage as their scope, so a file sorted before main.txt
    // is compiled before main.txt's variables are in m_members.
    auto compiled = CompileFromMemory(files, name, this, this, GetScriptVersion());
    // The declarations have to be read here, because the next statement moves the class into the
    // registry.
    if (name == kMainScript) m_members = compiled->GetMembers().GetDeclarations();
    m_registry.Add(CFilePath(name), std::move(compiled), false);
  }
}

void CScriptStageDriver::Start(const std::string& method) {
  const CCommandValue command(method);
  RunCommandAt(CFilePath(kMainScript), command);
  SetRunning(true);
}

void CScriptStageDriver::RunFrame(uint32_t elapsed) {
  m_time += elapsed;
  UpdateScript(elapsed);
  // The nodes get their time through AdvanceNodes, so the scene is given 0 and just prepares and
  // draws.
  m_scene.RunFrame(0);
}

void CScriptStageDriver::RunFor(uint32_t total, uint32_t frame) {
  for (uint32_t done = 0; done < total;) {
    // The last step is cut to what is left: a total of 40 with frames of 17 runs 17, 17 and 6. The
    // frame length must be above 0 for the loop to end.
    const uint32_t step = std::min(frame, total - done);
    RunFrame(step);
    done += step;
  }
}

int CScriptStageDriver::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_listeners.Dispatch(nullptr, message, wParam, lParam);
}

int CScriptStageDriver::PostClick(int x, int y) {
  // Packs y into the high and x into the low 16 bits, so (10, 20) becomes 0x0014000A. The masks
  // keep a negative x from spilling into y: -1 becomes 0xFFFF.
  const auto lParam = static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
  return Post(0x0201, 0, lParam);
}

void CScriptStageDriver::AddClass(const std::string& name, std::unique_ptr<CScriptClass> scriptClass) {
  m_registry.Add(CFilePath(name), std::move(scriptClass), false);
}

void CScriptStageDriver::Declare(const std::string& name, const CVariant& value) {
  // The variable takes its declared type from the value, so the value given here also decides the
  // type that compiled expressions see.
  m_members.SetVariable(name, CVariable(value.GetType(), value));
}

CCompiledExpression CScriptStageDriver::Compile(const std::string& text) {
  CNameScope scope(this, this);
  return scope.CompileExpressionText(text, false);
}

CVariant& CScriptStageDriver::ValueOf(const std::string& name) {
  CVariable* variable = m_members.Find(name);
  // An unknown name throws, since the method answers a reference and has nothing to refer to.
  if (!variable) throw CException_Operate();
  return variable->GetValue();
}

CVariant CScriptStageDriver::Evaluate(const CCompiledExpression& expression) {
  CNameScope scope(this, this);
  return scope.Evaluate(expression);
}

bool CScriptStageDriver::BeginReady(int32_t time) {
  hooks.push_back("BeginReady " + std::to_string(time));
  return true;
}

CVariable* CScriptStageDriver::FindVariable(const std::string& name) {
  // A local hides a member of the same name.
  if (CVariable* local = m_scopes.FindVariable(name)) return local;
  return m_members.Find(name);
}

const CScriptMethod* CScriptStageDriver::FindFunction(const std::string& name) const {
  const CScriptClass* main = m_registry.Find(CFilePath(kMainScript));
  return main ? main->GetMembers().FindFunction(name) : nullptr;
}

// Besides main.txt's functions, the stage answers the node queries from its root node, as a
// screen does, so that classes using them compile against it.
bool CScriptStageDriver::HasFunction(const std::string& name) {
  return FindFunction(name) != nullptr || RegisterClassBuiltins().Find(name) != nullptr;
}

CScriptType CScriptStageDriver::GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  const CScriptMethod* function = FindFunction(name);
  // A function of main.txt wins over a node query of the same name, as it does in CallFunction.
  // CheckArguments also fills in the result type.
  if (!function) return RegisterClassBuiltins().GetSignature(name, argumentTypes, nullptr);
  CScriptType result;
  function->CheckArguments(result, argumentTypes);
  return result;
}

bool CScriptStageDriver::GetSideEffect(const std::string& name, bool& flag) {
  if (const auto* builtin = RegisterClassBuiltins().Find(name)) {
    flag = builtin->HasSideEffect();
    return true;
  }
  if (!FindFunction(name)) return false;
  // Script functions are reported as having side effects without a look at their bodies. For an
  // unknown name the answer is false and flag is left untouched.
  flag = true;
  return true;
}

bool CScriptStageDriver::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  const CScriptClass* main = m_registry.Find(CFilePath(kMainScript));
  // Accepts just functions resolved from the member table of the main.txt class now registered.
  // For another table the result is left alone and false is answered. Calls made this way do not
  // count in callsByName.
  if (!main || function.table != &main->GetMembers()) return false;
  function.function->CallFunction(result, *this, call.arguments);
  return true;
}

void CScriptStageDriver::CallFunction(CVariant& result, const CFunctionCall& call) {
  ++callsByName;
  const CScriptMethod* function = FindFunction(call.name);
  if (!function && RegisterClassBuiltins().Find(call.name)) {
    RegisterClassBuiltins().Call(result, m_scene.Root(), call);
    return;
  }
  if (!function) throw CException_Operate();
  function->CallFunction(result, *this, call.arguments);
}

void CScriptStageDriver::CallStructFunction(CVariant&, CVariableTable&, const std::string&, const CFunctionCall&) {
  // FindStruct knows no structs on this stage, so a struct call has nothing to run.
  throw CException_Operate();
}

const CCodeEntry* CScriptStageDriver::FetchNextEntry() { return GetThread().FetchViaRegistry(m_registry); }

const CScriptMethod& CScriptStageDriver::FindMethod(const CFilePath& scriptPath, const std::string& name) {
  const CScriptMethod* method = m_registry.GetClass(scriptPath)->GetMembers().GetMethod(name);
  if (!method) RaiseScriptInternalError(1, 1);
  return *method;
}

CFilePath CScriptStageDriver::GetOwnScriptPath() { return CFilePath(kMainScript); }

void CScriptStageDriver::AdvanceNodes(uint32_t elapsed) { m_scene.Root().Update(elapsed); }

void CScriptStageDriver::ExecuteOnNodes(const std::string& target, CInstruction& instruction) {
  // Recorded before attaching, so an instruction that carries no actions is listed as well.
  handedOn.emplace_back(target, instruction.GetTypeId());
  AttachActionInstruction(m_scene.Root(), target, instruction);
}

}  // namespace kvq::test
