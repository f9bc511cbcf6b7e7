#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/action.h"
#include "scene/node_base.h"
#include "scene/node_interfaces.h"

namespace kvq::test {

// What happened to the copies of a test action, in order ("start", "update 17", "detach").
struct CActionLog {
  std::vector<std::string> events;
};

// A timed action of any kind and group that runs for a fixed time and writes
// nothing to its node; every copy reports to the same log.
class CTestMotion : public CAction {
 public:
  CTestMotion(int kind, int group, uint32_t duration, CActionLog* log = nullptr, bool accepts = true)
      : m_kind(kind), m_group(group), m_duration(duration), m_log(log), m_accepts(accepts) {}
  CTestMotion(const CTestMotion&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestMotion>(*this); }
  int GetKind() const override { return m_kind; }
  int GetTypeId() const override { return 0; }
  int GetGroup() const override { return m_group; }
  void Detach(CNodeBase& node) override {
    Note("detach");
    CAction::Detach(node);
  }
  bool Start(CNodeBase& /*node*/) override {
    Note(m_accepts ? "start" : "refuse");
    return m_accepts;
  }
  void Update(CNodeBase& /*node*/, uint32_t ms) override {
    Note("update " + std::to_string(ms));
    m_elapsed = ms >= m_duration - m_elapsed ? m_duration : m_elapsed + ms;
  }
  bool IsRunning() const override { return m_elapsed < m_duration; }
  uint32_t GetRestTime() const override { return m_duration - m_elapsed; }

 private:
  void Note(const std::string& event) const {
    if (m_log) m_log->events.push_back(event);
  }

  int m_kind;
  int m_group;
  uint32_t m_duration;
  uint32_t m_elapsed = 0;
  CActionLog* m_log;
  bool m_accepts;
};

// A colour motion that sets its node's colour to its target when its time is over.
class CTestColorMotion : public CTestMotion {
 public:
  CTestColorMotion(uint32_t duration, uint32_t target, CActionLog* log = nullptr)
      : CTestMotion(kActionColor, kGroupAppearance, duration, log), m_target(target) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestColorMotion>(*this); }
  void Update(CNodeBase& node, uint32_t ms) override {
    CTestMotion::Update(node, ms);
    if (!IsRunning()) node.GetColorInterface()->SetColor(m_target);
  }

 private:
  uint32_t m_target;
};

// An instant action that runs a function on the node.
class CTestInstantAction : public CAction {
 public:
  explicit CTestInstantAction(std::function<void(CNodeBase&)> apply) : m_apply(std::move(apply)) {}
  CTestInstantAction(const CTestInstantAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestInstantAction>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return 0; }
  int GetGroup() const override { return kGroupAny; }
  void Apply(CNodeBase& node) const override { m_apply(node); }

 private:
  std::function<void(CNodeBase&)> m_apply;
};

}  // namespace kvq::test
