#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvq {

class CCodeEntry;
class CScriptObject;

// Nodes and sounds made ahead of a prepared block that load one step per frame. A step answers
// nonzero while more loading remains; additions are ignored while the list is armed.
class CPreloadList {
 public:
  using LoadStep = std::function<int()>;

  virtual ~CPreloadList() = default;

  void Add(LoadStep step);
  void Arm() { m_armed = true; }
  // Disarmed and emptied.
  void Clear();
  // Disarmed, or empty (which also disarms it).
  bool IsDone();
  // One load step on the first object; an object whose step answers 0 leaves the list.
  void Step();
  // One more step on every object, then disarmed.
  void FinishAll();
  bool IsArmed() const { return m_armed; }
  size_t GetCount() const { return m_items.size(); }

 private:
  bool m_armed = false;
  std::deque<LoadStep> m_items;
};

// Runs a prepared ("ready") block of a screen or sub-stage ahead of time: with the setting on,
// the block's statements and control flow run at once, its nodes are made and its sounds are
// prepared, loading while its time runs, and everything else is collected to take effect when
// the loads have finished or the time is up, whichever comes first; the script goes on after
// the time.
class CReadyRunner {
 public:
  // The entries collected for a block, taking effect in order.
  using EntryList = std::vector<std::unique_ptr<CCodeEntry>>;

  CReadyRunner();
  CReadyRunner(const CReadyRunner&) = delete;
  CReadyRunner& operator=(const CReadyRunner&) = delete;
  virtual ~CReadyRunner();

  void SetOwner(CScriptObject* owner) { m_owner = owner; }

  // The ready statement: prepares the block when the setting and the owner allow it, otherwise
  // only remembers its time. True when a block is waiting.
  bool Begin(int32_t time);
  // The end of the block: ends the collection, or turns an unprepared block's time into a wait
  // of the script.
  void End();
  // Time of the owner's loop while a block waits; answers the part used.
  uint32_t Advance(uint32_t elapsed);
  // One load step; once per frame after the ready pass.
  void Step();
  // Drops a block without applying it.
  void Clear();

  bool IsActive() const { return m_active; }
  bool IsCollecting() const { return m_collecting; }
  int32_t GetTarget() const { return m_target; }
  const EntryList& GetCollected() const { return m_collected; }
  const CPreloadList& GetPreloads() const { return m_preloads; }

 private:
  void CollectAhead();
  void GatherPreloads();
  uint32_t ApplyAtTime(uint32_t elapsed);
  uint32_t ApplyEarly(uint32_t elapsed);
  // Leaves the waiting state and executes the collected entries on the owner.
  void ApplyCollected();

  CScriptObject* m_owner = nullptr;
  CPreloadList m_preloads;
  EntryList m_collected;
  bool m_active = false;
  bool m_collecting = false;
  int32_t m_target = 0;
  int32_t m_elapsed = 0;
};

// Sorts one entry fetched ahead into a block's list: statements and control flow run at once,
// except those that can be prepared, which are collected prepared; creations make their node
// now; everything else is copied with its target below the prefix.
void CollectReadyEntry(CScriptObject& owner, CReadyRunner::EntryList& list, const std::string& prefix,
                       const CCodeEntry& entry);

}  // namespace kvq
