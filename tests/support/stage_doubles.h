#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/message_listener.h"
#include "scene/action.h"
#include "scene/node.h"
#include "script/runtime/sub_stage_node.h"
#include "script/values/script_object.h"

namespace kvq::test {

// Fades a sub-stage's opacity linearly to a target, as the stage-alpha action does.
class CTestStageAlphaAction : public CAction {
 public:
  CTestStageAlphaAction(double target, uint32_t duration) : m_target(target), m_duration(duration) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestStageAlphaAction>(*this); }
  int GetKind() const override { return kActionSubStage; }
  int GetTypeId() const override { return kTypeStageAlphaAction; }
  int GetGroup() const override { return kGroupOpacity; }
  bool Start(CNodeBase& node) override {
    m_from = Stage(node).GetStageAlpha();
    return true;
  }
  void Update(CNodeBase& node, uint32_t ms) override {
    m_elapsed = ms >= m_duration - m_elapsed ? m_duration : m_elapsed + ms;
    const double t = m_duration == 0 ? 1.0 : static_cast<double>(m_elapsed) / m_duration;
    Stage(node).SetStageAlpha(m_from + (m_target - m_from) * t);
  }
  bool IsRunning() const override { return m_elapsed < m_duration; }
  uint32_t GetRestTime() const override { return m_duration - m_elapsed; }

 private:
  static CSubStageNode& Stage(CNodeBase& node) { return dynamic_cast<CSubStageNode&>(node); }

  double m_target;
  uint32_t m_duration;
  double m_from = 1.0;
  uint32_t m_elapsed = 0;
};

// Holds a sub-stage's script for a time, as the stage-hold action does: stopped when it
// begins, running again once when its time is over.
class CTestStageHoldAction : public CAction {
 public:
  explicit CTestStageHoldAction(uint32_t duration) : m_duration(duration) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestStageHoldAction>(*this); }
  int GetKind() const override { return kActionSubStage; }
  int GetTypeId() const override { return kTypeStageHoldAction; }
  int GetGroup() const override { return kGroupAny; }
  bool Start(CNodeBase& node) override {
    dynamic_cast<CScriptObject&>(node).SetRunning(false);
    return true;
  }
  void Update(CNodeBase& node, uint32_t ms) override {
    if (m_elapsed >= m_duration) return;
    m_elapsed = ms >= m_duration - m_elapsed ? m_duration : m_elapsed + ms;
    if (m_elapsed >= m_duration) dynamic_cast<CScriptObject&>(node).SetRunning(true);
  }
  bool IsRunning() const override { return m_elapsed < m_duration; }
  uint32_t GetRestTime() const override { return m_duration - m_elapsed; }

 private:
  uint32_t m_duration;
  uint32_t m_elapsed = 0;
};

// A stand-in for a control: while started it listens on its stage and takes the left button
// when the stage accepts it as a press of a control.
class CTestControl : public CNode, public CMessageListener {
 public:
  CTestControl() : CNode(0, 0, 0) {}
  CTestControl(const CTestControl& other) : CNode(other), CMessageListener() {}
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CTestControl>(*this); }
  void Start() override {
    CNode::Start();
    m_listeningTo = GetStage();
    if (m_listeningTo) m_listeningTo->AddMessageListener(this, 0);
  }
  void Stop() override {
    if (m_listeningTo) m_listeningTo->RemoveMessageListener(this);
    m_listeningTo = nullptr;
    CNode::Stop();
  }
  ~CTestControl() override {
    if (m_listeningTo) m_listeningTo->RemoveMessageListener(this);
  }
  int OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (!m_listeningTo || !m_listeningTo->AcceptsControlMouseMessage(static_cast<int>(message))) return 0;
    ++presses;
    return 1;
  }

  int presses = 0;

 private:
  CScriptObject* m_listeningTo = nullptr;
};

// Counts its resource loads in a shared counter; a failing one answers as a node whose
// picture failed to load and whose error the player chose to ignore.
class CLoadCountingNode : public CNode {
 public:
  CLoadCountingNode(std::shared_ptr<int> loads, bool failing)
      : CNode(0, 0, 0), m_loads(std::move(loads)), m_failing(failing) {}
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CLoadCountingNode>(*this); }
  int LoadResources() override {
    ++*m_loads;
    return m_failing ? 1 : 0;
  }

 private:
  std::shared_ptr<int> m_loads;
  bool m_failing;
};

}  // namespace kvq::test
