#pragma once

#include <string>

#include "script/compiler/instruction.h"

namespace kvq {

// Marks, inside a body under construction, a place that the enclosing loop fills: "break" and
// "continue" become jumps, "pop" closes the body's scopes before the jump. It never runs.
class CLoopExitPlaceholder : public CInstruction {
 public:
  explicit CLoopExitPlaceholder(std::string name) : m_name(std::move(name)) {}
  CInstruction* Clone() const override { return new CLoopExitPlaceholder(*this); }
  int32_t GetKind() const override { return kKindLoopPlaceholder; }
  uint32_t GetTypeId() const override { return 1; }
  void Serialize(CSerialStream&) override {}
  const std::string& GetName() const { return m_name; }

 private:
  std::string m_name;
};

}  // namespace kvq
