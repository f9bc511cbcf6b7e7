#pragma once

#include <memory>

namespace kvq {

class CInstruction;

// A statement that a prepared block collects instead of running ahead: it takes effect with the
// block, and what it loads is loaded while the block waits.
class CReadyPreparable {
 public:
  virtual ~CReadyPreparable() = default;

  // The instruction collected in this one's place, set up to load ahead.
  virtual std::unique_ptr<CInstruction> MakePrepared() const = 0;
  // Whether this collected instruction has anything to load ahead.
  virtual bool HasPreload() const = 0;
  // One load step; nonzero while more loading remains.
  virtual int PreloadStep() = 0;
};

}  // namespace kvq
