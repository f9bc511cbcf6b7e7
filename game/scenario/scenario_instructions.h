#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/statement_instructions.h"

// The instruction classes that exist only for the scenario language: moving between pages, the
// CD request, expressions and conditions over the game's variables, and the wait for a sound's
// length. Their type ids from 0x80000000 on are the scenario's own.
namespace kvq {

class CScriptObject;

enum ScenarioInstructionTypeId : uint32_t {
  kTypeCallPage = 10001,
  kTypeShiftPage = 10003,
  kTypePlayCD = 20009,
  kTypeScenarioOperate = 0x80000000u,
  kTypeScenarioConditionalSkip = 0x80000001u,
  kTypeWaitPlay = 0x80000004u,
};

// An instruction the stage that runs a scenario executes itself (kind 26), with its script
// object.
class CScenarioInstruction : public CInstruction {
 public:
  int32_t GetKind() const override { return kKindScenario; }
  // Answers a value that the stage drops.
  virtual int32_t Run(CScriptObject& object) = 0;
};

// Runs a scenario instruction on the object that reached it; false for an instruction of any
// other kind.
bool RunScenarioInstruction(CScriptObject& object, CInstruction& instruction);

// shift: the current frame goes on at the first entry of another page of the same file.
class CShiftPageInstruction : public CControlInstruction {
 public:
  explicit CShiftPageInstruction(std::string page) : m_page(std::move(page)) {}
  CInstruction* Clone() const override { return new CShiftPageInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeShiftPage; }
  void Execute(CScriptThread& thread) override;
  const std::string& GetPage() const { return m_page; }

 private:
  std::string m_page;
};

// call: a page of the same file runs as a call and returns here.
class CCallPageInstruction : public CControlInstruction {
 public:
  explicit CCallPageInstruction(std::string page) : m_page(std::move(page)) {}
  CInstruction* Clone() const override { return new CCallPageInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeCallPage; }
  void Execute(CScriptThread& thread) override;
  const std::string& GetPage() const { return m_page; }

 private:
  std::string m_page;
};

// PlayCD: kept for old scenarios; no object runs it (kind 21), so it has no effect.
class CPlayCDInstruction : public CInstruction {
 public:
  static constexpr int32_t kKindPassedOver = 21;

  explicit CPlayCDInstruction(int32_t track) : m_track(track) {}
  CInstruction* Clone() const override { return new CPlayCDInstruction(*this); }
  int32_t GetKind() const override { return kKindPassedOver; }
  uint32_t GetTypeId() const override { return kTypePlayCD; }
  void Serialize(CSerialStream& stream) override;
  int32_t GetTrack() const { return m_track; }

 private:
  int32_t m_track;
};

// Operate and the init and step of for: the expression evaluated over the game's variables for
// its effect; an empty one (a for's left-out part) does nothing. It is never saved: its transfer
// is an internal error.
class CScenarioOperateInstruction : public CScenarioInstruction {
 public:
  explicit CScenarioOperateInstruction(std::string expression) : m_expression(std::move(expression)) {}
  CInstruction* Clone() const override { return new CScenarioOperateInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeScenarioOperate; }
  void Serialize(CSerialStream& stream) override;
  int32_t Run(CScriptObject& object) override;
  const std::string& GetExpression() const { return m_expression; }

 private:
  std::string m_expression;
};

// The guard of if, for, while and do: when the condition's value is 0 the thread skips the next
// count entries (the count read as the program counter's unsigned 16 bits). An empty condition
// (a for's left-out one) holds.
class CScenarioConditionalSkip : public CStatementInstruction {
 public:
  CScenarioConditionalSkip(std::string condition, int32_t count) : m_condition(std::move(condition)), m_count(count) {}
  CInstruction* Clone() const override { return new CScenarioConditionalSkip(*this); }
  uint32_t GetTypeId() const override { return kTypeScenarioConditionalSkip; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const std::string& GetCondition() const { return m_condition; }
  int32_t GetCount() const { return m_count; }

 private:
  std::string m_condition;
  int32_t m_count;
};

// WaitPlay: the thread waits for the whole length of the sound loaded on the channel; a missing
// channel, or one that holds no sound, waits for nothing.
class CWaitPlayInstruction : public CScenarioInstruction {
 public:
  explicit CWaitPlayInstruction(std::string channel) : m_channel(std::move(channel)) {}
  CInstruction* Clone() const override { return new CWaitPlayInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitPlay; }
  void Serialize(CSerialStream& stream) override;
  int32_t Run(CScriptObject& object) override;
  const std::string& GetChannel() const { return m_channel; }

 private:
  std::string m_channel;
};

}  // namespace kvq
