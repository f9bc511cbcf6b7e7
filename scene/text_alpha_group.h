#pragma once

#include <cstddef>
#include <vector>

#include "graphics/draw_transform.h"

// An opacity that a stage lends to all of its text, dynamic-text and balloon
// nodes, so that one timed motion fades all text of the stage. The nodes
// register while they run and multiply their own opacity by it.
namespace kvq {

class CNodeBase;

class CTextAlphaGroup {
 public:
  double GetAlpha() const { return m_opacity; }
  // A change of less than 2^-23 does nothing; any other invalidates every member.
  void SetAlpha(double alpha);
  // A node registers once however often it asks.
  void Register(CNodeBase* node);
  void Unregister(CNodeBase* node);
  size_t GetMemberCount() const { return m_members.size(); }

 private:
  double m_opacity = 1.0;
  std::vector<CNodeBase*> m_members;  // not owned
};

// A node's place in a text opacity group: joining twice is joining once, and the node
// leaves the group it joined whenever it is a member (also when the link goes), so a
// group never keeps a node that is gone.
class CTextAlphaLink {
 public:
  CTextAlphaLink() = default;
  // A copied node has not joined anything.
  CTextAlphaLink(const CTextAlphaLink&) {}
  CTextAlphaLink& operator=(const CTextAlphaLink&) = delete;
  ~CTextAlphaLink() { Leave(); }

  // Nothing when already joined or the group is null.
  void Join(CTextAlphaGroup* group, CNodeBase* node);
  void Leave();
  bool IsJoined() const { return m_group != nullptr; }
  CTextAlphaGroup* GetGroup() const { return m_group; }

 private:
  CTextAlphaGroup* m_group = nullptr;
  CNodeBase* m_node = nullptr;
};

// The transform with its opacity times the text opacity of the node's stage;
// unchanged without a stage or a group.
CDrawTransform WithStageTextAlpha(CDrawTransform transform, const CNodeBase& node);

}  // namespace kvq
