#pragma once

#include <cstdint>

namespace kvq {

class CCompiledExpression;
class CScriptObject;
class CSerialStream;

// Families of instructions, as GetKind answers them: they decide how a script object runs an
// instruction when it executes a code entry.
enum InstructionKind : int32_t {
  kKindLoopPlaceholder = 1,  // "break" and "continue" until their loop replaces them
  kKindObjectAction = 2,
  kKindDrawEffect = 3,
  kKindBlocking = 23,
  kKindStatement = 24,
  kKindControlFlow = 25,
  // The scenario language's own instructions, run by the stage that runs the scenario.
  kKindScenario = 26,
};

// The numbers of the concrete instruction classes that the program model itself acts on.
enum InstructionTypeId : uint32_t {
  kTypeJump = 10004,
  kTypeReturn = 10005,
  kTypeConditionalJump = 30009,
  kTypeSwitch = 30011,
  kTypeDeferredCommand = 30021,
  kTypeScope = 30022,
  kTypeDeclareLocal = 30023,
  kTypeReturnValue = 30027,
};

// The root of every compiled instruction, object action, draw effect and sound sub-instruction.
class CInstruction {
 public:
  CInstruction() = default;
  CInstruction(const CInstruction&) = default;
  CInstruction& operator=(const CInstruction&) = delete;
  virtual ~CInstruction() = default;

  // A new, independent copy.
  virtual CInstruction* Clone() const = 0;
  virtual int32_t GetKind() const = 0;
  virtual uint32_t GetTypeId() const = 0;
  // Empty except in the sound sub-instructions, which transfer their fields.
  virtual void Serialize(CSerialStream& stream) = 0;
};

// An instruction that runs on the script object itself (kind 24).
class CStatementInstruction : public CInstruction {
 public:
  int32_t GetKind() const override { return kKindStatement; }
  virtual void Execute(CScriptObject& object) = 0;
};

class CFunctionRun;

// What a function run asks of the instructions it runs itself rather than through the object:
// the jumps, conditional jumps and switches always, and the statements that only evaluate and
// declare in the object's names when the run evaluates in a name scope of its own. Runs the
// instruction and answers the index of the entry to run next, given the index of the entry after
// this one.
class CFunctionStep {
 public:
  // What a run may do in place of RunInFunction when it evaluates in a name scope of its own:
  // evaluate the expression for its effect, jump by the offset unless the expression's bool
  // holds, or jump (by the offset, or to it when not relative).
  struct Form {
    enum Kind : int32_t { kCalled = 0, kEffect = 1, kCondition = 2, kJump = 3 };
    Kind kind = kCalled;
    const CCompiledExpression* expression = nullptr;
    int32_t offset = 0;
    bool relative = true;
  };

  virtual ~CFunctionStep() = default;
  virtual int32_t RunInFunction(CFunctionRun& run, int32_t pc) const = 0;
  virtual Form GetForm() const { return {}; }
};

// What a function run needs of a return with a value: the expression whose value it returns.
class CValueReturn {
 public:
  virtual ~CValueReturn() = default;
  virtual const CCompiledExpression& GetReturnExpression() const = 0;
};

}  // namespace kvq
