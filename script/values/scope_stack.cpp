#include "script/values/scope_stack.h"

#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kFileCode = 20660;
// Fixed report lines of this file.
constexpr int kLinePopFrame = 1;
constexpr int kLinePushScope = 2;
constexpr int kLinePopScopes = 3;
constexpr int kLineDeclare = 4;
constexpr int kLineNoScope = 5;
constexpr int kLineMarkTwice = 6;

constexpr int32_t kBaseLevel = -1;

}  // namespace

CScopeStack::Frame& CScopeStack::TopFrame(int line) {
  if (m_frames.empty()) RaiseScriptInternalError(kFileCode, line);
  return *m_frames.back();
}

const CScopeStack::Scope* CScopeStack::InnermostScope() const {
  if (m_frames.empty() || m_frames.back()->empty()) return nullptr;
  return m_frames.back()->back().get();
}

void CScopeStack::PushFrame() {
  if (m_prepared) {
    m_prepared = false;
    return;
  }
  m_frames.push_back(std::make_unique<Frame>());
  PushScope(kBaseLevel);
}

void CScopeStack::MarkFramePrepared() {
  if (m_prepared) RaiseScriptInternalError(kFileCode, kLineMarkTwice);
  m_prepared = true;
}

void CScopeStack::PopFrame() {
  TopFrame(kLinePopFrame);
  PopScopes(kBaseLevel);
  m_frames.pop_back();
}

void CScopeStack::PushScope(int32_t level) {
  TopFrame(kLinePushScope).push_back(std::make_unique<Scope>(Scope{level, {}}));
}

void CScopeStack::PopScopes(int32_t level) {
  Frame& frame = TopFrame(kLinePopScopes);
  if (frame.empty()) RaiseScriptInternalError(kFileCode, kLineNoScope);
  while (!frame.empty() && frame.back()->level >= level) frame.pop_back();
}

void CScopeStack::DeclareVariable(const std::string& name, const CVariable& variable) {
  Frame& frame = TopFrame(kLineDeclare);
  if (!frame.empty()) frame.back()->variables.SetVariable(name, variable);
}

CVariable* CScopeStack::FindVariable(const std::string& name) {
  if (m_frames.empty()) return nullptr;
  Frame& frame = *m_frames.back();
  for (auto scope = frame.rbegin(); scope != frame.rend(); ++scope) {
    if (CVariable* variable = (*scope)->variables.Find(name)) return variable;
  }
  return nullptr;
}

bool CScopeStack::HasVariable(const std::string& name) const {
  const Scope* scope = InnermostScope();
  return scope && scope->variables.HasVariable(name);
}

int CScopeStack::CountInnermostVariables() const {
  const Scope* scope = InnermostScope();
  return scope ? scope->variables.GetCount() : 0;
}

void CScopeStack::Clear() {
  m_frames.clear();
  m_prepared = false;
}

}  // namespace kvq
