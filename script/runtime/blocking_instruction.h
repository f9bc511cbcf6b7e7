#pragma once

#include <cstdint>

#include "script/compiler/instruction.h"

namespace kvq {

class CScriptObject;
class CVariant;

enum BlockingTypeId : uint32_t {
  kTypeWaitDecor = 30005,
  kTypeWaitSound = 30006,
  kTypeWaitKey = 30007,
  kTypeWait = 30008,
  kTypeSelect = 30010,
};

// A statement that holds its thread until a condition is met, either timed (it adds the time
// still needed to the thread's wait counter) or blocked (it makes its owner not runnable and
// tests its condition at each update). The owner keeps one clone as its pending waiter: it
// calls Begin, then Update in every time slice, and the waiter calls the owner's EndWaiter once
// its condition holds, which runs End and deletes it.
class CBlockingInstruction : public CInstruction {
 public:
  int32_t GetKind() const override { return kKindBlocking; }
  CInstruction* Clone() const override { return CloneBlocking(); }
  void Serialize(CSerialStream&) override {}

  virtual void Begin(CScriptObject& owner) = 0;
  virtual void End() = 0;
  virtual void Update(uint32_t elapsed) = 0;
  // An action of the group (1 to 7) left a node of the owner's stage.
  virtual void OnActionEnded(int group) = 0;
  // A value the owner hands to its waiter (the owner's PassToWaiter); the waits of scripts
  // take none.
  virtual void TakeValue(const CVariant& /*value*/) {}
  virtual CBlockingInstruction* CloneBlocking() const = 0;
};

}  // namespace kvq
