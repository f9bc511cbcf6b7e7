#pragma once

#include <cstddef>
#include <vector>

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
  void Register(CNodeBase* node) { m_members.push_back(node); }
  void Unregister(CNodeBase* node);
  size_t GetMemberCount() const { return m_members.size(); }

 private:
  double m_opacity = 1.0;
  std::vector<CNodeBase*> m_members;  // not owned
};

}  // namespace kvq
