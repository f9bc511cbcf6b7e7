#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/message_listener.h"
#include "script/runtime/blocking_instruction.h"

namespace kvq {

class CScriptObject;

// Whether the owner takes a mouse button, wheel turn or engine key message as a press: for key
// waits through AcceptsMouseMessage and AcceptsKey, for menus through their select forms. A wheel
// turn away from the user is asked as -1, towards the user as 1.
bool IsAcceptedPress(CScriptObject& owner, UINT message, WPARAM wParam, bool forSelect);

// Waits for a click or a key, or until more than the limit has gone by (-1: no limit).
class CWaitKeyInstruction : public CBlockingInstruction, public CMessageListener {
 public:
  static constexpr int kListenerPriority = -1000;

  explicit CWaitKeyInstruction(int32_t limit) : m_limit(limit) {}
  CWaitKeyInstruction(const CWaitKeyInstruction& other)
      : CBlockingInstruction(other), CMessageListener(), m_limit(other.m_limit) {}
  CBlockingInstruction* CloneBlocking() const override { return new CWaitKeyInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitKey; }

  void Begin(CScriptObject& owner) override;
  void End() override;
  void Update(uint32_t elapsed) override;
  void OnActionEnded(int) override {}
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int32_t GetLimit() const { return m_limit; }

 private:
  int32_t m_limit = -1;
  CScriptObject* m_owner = nullptr;
  bool m_pressed = false;
  uint32_t m_elapsed = 0;
};

// A wait on the actions of a group: re-evaluated when an action of the group ends.
class CActionGroupWait : public CBlockingInstruction {
 public:
  void OnActionEnded(int group) override;
  int GetGroup() const { return m_group; }

 protected:
  explicit CActionGroupWait(int group) : m_group(group) {}
  // One frame: a stopped owner runs again once nothing it waits on is busy; a thread still
  // counting down goes on early only after an action of the group ended.
  void StepWait();
  virtual bool IsBusy() = 0;
  virtual void Evaluate() = 0;

  CScriptObject* m_owner = nullptr;
  int m_group;
  bool m_groupEnded = false;
};

// Waits until the actions of a group have ended on the nodes a path names.
class CWaitDecorInstruction : public CActionGroupWait {
 public:
  CWaitDecorInstruction(std::string path, int group) : CActionGroupWait(group), m_path(std::move(path)) {}
  CBlockingInstruction* CloneBlocking() const override { return new CWaitDecorInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitDecor; }

  void Begin(CScriptObject& owner) override;
  void End() override {}
  void Update(uint32_t) override { StepWait(); }

  const std::string& GetPath() const { return m_path; }

 private:
  bool IsBusy() override;
  void Evaluate() override;

  std::string m_path;
};

// Waits for a time, then for actions and sounds still running.
class CWaitInstruction : public CActionGroupWait {
 public:
  CWaitInstruction() : CActionGroupWait(1) {}
  CBlockingInstruction* CloneBlocking() const override { return new CWaitInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWait; }

  void SetTime(uint32_t milliseconds);
  void SetObjectCondition(const std::string& path, int group);
  void SetSoundCondition(const std::string& channels, int mode);

  void Begin(CScriptObject& owner) override;
  void End() override;
  void Update(uint32_t elapsed) override;

  bool HasTime() const { return m_hasTime; }
  bool HasObject() const { return m_hasObject; }
  bool HasSound() const { return m_hasSound; }
  uint32_t GetTime() const { return m_time; }
  const std::string& GetPath() const { return m_path; }
  const std::string& GetChannels() const { return m_channels; }
  int GetSoundMode() const { return m_soundMode; }

 private:
  void Evaluate() override;
  bool IsBusy() override;

  bool m_hasTime = false;
  bool m_hasObject = false;
  bool m_hasSound = false;
  uint32_t m_time = 0;
  std::string m_path;
  std::string m_channels;
  int m_soundMode = 1;
  bool m_begun = false;
  // Counted from Begin: the time part ends the given time after Begin, whatever ends meanwhile.
  uint32_t m_elapsed = 0;
};

// Waits until the named sound channels are no longer busy; always ends on a frame boundary.
class CWaitSoundInstruction : public CBlockingInstruction {
 public:
  CWaitSoundInstruction(std::string channels, int mode) : m_channels(std::move(channels)), m_mode(mode) {}
  CBlockingInstruction* CloneBlocking() const override { return new CWaitSoundInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitSound; }

  void Begin(CScriptObject& owner) override;
  void End() override;
  void Update(uint32_t elapsed) override;
  void OnActionEnded(int) override {}

  const std::string& GetChannels() const { return m_channels; }
  int GetMode() const { return m_mode; }

 private:
  std::string m_channels;
  int m_mode;
  CScriptObject* m_owner = nullptr;
};

}  // namespace kvq
