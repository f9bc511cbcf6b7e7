#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/values/variable_table.h"

namespace kvq {

// The local variables of running code: a stack of call frames, each a stack of block scopes.
// A called method sees only its own frame.
class CScopeStack {
 public:
  struct Scope {
    int32_t level;  // nesting depth of the block that opened it; -1 for a frame's base scope
    CVariableTable variables;
  };
  // Outermost scope first. Scopes and frames are held by pointer so that a variable found in
  // them stays where it is while further scopes and frames are pushed.
  using Frame = std::vector<std::unique_ptr<Scope>>;

  CScopeStack() = default;
  CScopeStack(const CScopeStack&) = delete;
  CScopeStack& operator=(const CScopeStack&) = delete;
  virtual ~CScopeStack() = default;

  // With the prepared mark set, only clears the mark: the caller has filled the frame already.
  void PushFrame();
  void MarkFramePrepared();
  void PopFrame();
  void PushScope(int32_t level);
  // Closes, innermost first, every scope of the top frame whose level is at least the given one.
  void PopScopes(int32_t level);
  void DeclareVariable(const std::string& name, const CVariable& variable);

  // Innermost to outermost scope of the top frame; null when not found.
  CVariable* FindVariable(const std::string& name);
  // Only the innermost scope of the top frame.
  bool HasVariable(const std::string& name) const;
  int CountInnermostVariables() const;
  void Clear();

  int GetFrameCount() const { return static_cast<int>(m_frames.size()); }

 private:
  Frame& TopFrame(int line);
  const Scope* InnermostScope() const;

  std::vector<std::unique_ptr<Frame>> m_frames;  // bottom frame first
  bool m_prepared = false;
};

}  // namespace kvq
