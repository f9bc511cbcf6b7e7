#pragma once

#include <cstdint>

#include "script/runtime/statement_instructions.h"

// Statements of the scenario language that act on the main loop and on the screens.
namespace kvq {

enum ScreenStatementTypeId : uint32_t {
  kTypeTimeCritical = 30003,
  kTypeSceneReturn = 30045,
};

// Switches the main loop's time-critical mode to its flag.
class CTimeCriticalInstruction : public CStatementInstruction {
 public:
  explicit CTimeCriticalInstruction(bool flag) : m_flag(flag) {}
  CInstruction* Clone() const override { return new CTimeCriticalInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeTimeCritical; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  bool GetFlag() const { return m_flag; }

 private:
  bool m_flag;
};

// Ends the frame's slice, then the screen that runs the script leaves with an empty result.
class CSceneReturnInstruction : public CPlainStatement<kTypeSceneReturn> {
 public:
  CInstruction* Clone() const override { return new CSceneReturnInstruction(*this); }
  void Execute(CScriptObject& object) override;
};

}  // namespace kvq
