#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"

namespace kvq {

class CScriptThread;

enum ControlTypeId : uint32_t {
  kTypeWaitTime = 10000,
  kTypeLabel = 10006,
};

// An instruction that moves the running object's script thread (kind 25).
class CControlInstruction : public CInstruction {
 public:
  int32_t GetKind() const override { return kKindControlFlow; }
  void Serialize(CSerialStream&) override {}
  virtual void Execute(CScriptThread& thread) = 0;
};

// A jump; the offset of a relative one counts from the entry after it.
class CJumpInstruction : public CControlInstruction, public CFunctionStep {
 public:
  CJumpInstruction(int32_t offset, bool relative) : m_offset(offset), m_relative(relative) {}
  CInstruction* Clone() const override { return new CJumpInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeJump; }
  void Execute(CScriptThread& thread) override;
  // Inside a function run: the counter after the jump.
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;
  Form GetForm() const override { return {Form::kJump, nullptr, m_offset, m_relative}; }

  int32_t GetOffset() const { return m_offset; }
  bool IsRelative() const { return m_relative; }

 private:
  int32_t m_offset;
  bool m_relative;
};

class CReturnInstruction : public CControlInstruction {
 public:
  CInstruction* Clone() const override { return new CReturnInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeReturn; }
  void Execute(CScriptThread& thread) override;
};

// A constant timed wait.
class CWaitTimeInstruction : public CControlInstruction {
 public:
  explicit CWaitTimeInstruction(int32_t milliseconds) : m_time(milliseconds) {}
  CInstruction* Clone() const override { return new CWaitTimeInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitTime; }
  void Execute(CScriptThread& thread) override;
  int32_t GetTime() const { return m_time; }

 private:
  int32_t m_time;
};

// Marks a place in the code and does nothing.
class CLabelInstruction : public CControlInstruction {
 public:
  explicit CLabelInstruction(std::string text) : m_text(std::move(text)) {}
  CInstruction* Clone() const override { return new CLabelInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeLabel; }
  void Execute(CScriptThread&) override {}
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace kvq
