/*
 * Keeps the named groups in a map and the active and saved sets as lists of pointers into it. When
 * the active set changes to one with other groups, the old set is disabled before the new one is
 * enabled; joining or leaving switches just the one member. Members are not owned, so a control
 * has to be taken out before it is destroyed.
 */
#include "scene/control_group.h"

#include <algorithm>

#include "scene/node_path.h"

namespace kvq {

std::vector<std::string> SplitGroupNames(const std::string& names) {
  if (names.empty()) return {};
  return SplitCommaList(names);
}

void CControlGroup::Remove(CControlGroupMember* member) {
  // Erases every entry of the member: one that joined twice through the list "A,A" is gone after
  // one call.
  m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
}

bool CControlGroup::Contains(const CControlGroupMember* member) const {
  return std::find(m_members.begin(), m_members.end(), member) != m_members.end();
}

void CControlGroupRegistry::AddUngrouped(CControlGroupMember* member) { m_ungrouped.Add(member); }

void CControlGroupRegistry::RemoveUngrouped(CControlGroupMember* member) { m_ungrouped.Remove(member); }

void CControlGroupRegistry::AddToGroups(const std::string& names, CControlGroupMember* member) {
  bool active = false;
  for (const std::string& name : SplitGroupNames(names)) {
    FindOrMake(name).Add(member);
    active = active || IsActiveName(name);
  }
  // Decided after the loop, so the order of names does not matter: with only B active, "A,B" and
  // "B,A" both enable the member.
  active ? member->EnableByGroup() : member->DisableByGroup();
}

void CControlGroupRegistry::RemoveFromGroups(const std::string& names, CControlGroupMember* member) {
  member->DisableByGroup();
  for (const std::string& name : SplitGroupNames(names)) {
    const auto found = m_groups.find(name);
    if (found != m_groups.end()) found->second->Remove(member);
  }
}

void CControlGroupRegistry::SetControlGroup(const std::string& names) { SetActiveGroups(names); }

void CControlGroupRegistry::PushControlGroup(const std::string& names) {
  // The copied pointers stay good because groups are erased only in Clear, together with the saved
  // sets. A null entry records that no set was active.
  m_saved.push_back(m_active ? std::make_unique<CGroupSet>(*m_active) : nullptr);
  SetActiveGroups(names);
}

void CControlGroupRegistry::PopControlGroup() {
  // A pop without a matching push leaves the active set as it is.
  if (m_saved.empty()) return;
  std::unique_ptr<CGroupSet> restored = std::move(m_saved.back());
  m_saved.pop_back();
  if (!SameSet(m_active.get(), restored.get())) {
    DisableSet(m_active.get());
    EnableSet(restored.get());
  }
  m_active = std::move(restored);
}

void CControlGroupRegistry::Clear() {
  // The sets go before the groups they point into; no member is switched here.
  m_active.reset();
  m_saved.clear();
  m_groups.clear();
  m_ungrouped = CControlGroup();
}

bool CControlGroupRegistry::IsActiveName(const std::string& name) const {
  if (!m_active) return false;
  return std::any_of(m_active->begin(), m_active->end(),
                     [&name](const CControlGroup* group) { return group->GetName() == name; });
}

const CControlGroup* CControlGroupRegistry::FindGroup(const std::string& name) const {
  const auto found = m_groups.find(name);
  return found == m_groups.end() ? nullptr : found->second.get();
}

CControlGroup& CControlGroupRegistry::FindOrMake(const std::string& name) {
  // A new name gives a null entry, filled at once because other lookups use the pointer unchecked.
  std::unique_ptr<CControlGroup>& group = m_groups[name];
  if (!group) group = std::make_unique<CControlGroup>(name);
  return *group;
}

// A name no control uses yet still becomes a group, so that controls joining later see it active.
void CControlGroupRegistry::SetActiveGroups(const std::string& names) {
  // No active set is kept as null, not as an empty list, since SameSet tells the two apart.
  if (names.empty()) {
    if (!m_active) return;
    DisableSet(m_active.get());
    m_active.reset();
    return;
  }
  auto set = std::make_unique<CGroupSet>();
  for (const std::string& name : SplitGroupNames(names)) {
    CControlGroup* group = &FindOrMake(name);
    if (std::find(set->begin(), set->end(), group) == set->end()) set->push_back(group);
  }
  if (SameSet(m_active.get(), set.get())) return;
  DisableSet(m_active.get());
  EnableSet(set.get());
  m_active = std::move(set);
}

// A control in two groups of which one stays active is disabled with the old set and
// enabled again with the new.
void CControlGroupRegistry::EnableSet(const CGroupSet* set) {
  if (!set) return;
  for (CControlGroup* group : *set) {
    // Loops over a copy, because a member that joins or leaves a group during the call would
    // invalidate the iteration. One that leaves meanwhile is still called and must stay alive
    // until the loop ends.
    const std::vector<CControlGroupMember*> members = group->GetMembers();
    for (CControlGroupMember* member : members) member->EnableByGroup();
  }
}

void CControlGroupRegistry::DisableSet(const CGroupSet* set) {
  if (!set) return;
  for (CControlGroup* group : *set) {
    const std::vector<CControlGroupMember*> members = group->GetMembers();
    for (CControlGroupMember* member : members) member->DisableByGroup();
  }
}

bool CControlGroupRegistry::SameSet(const CGroupSet* a, const CGroupSet* b) {
  if (!a || !b) return a == b;
  // With equal sizes and no duplicates the one-way test is enough, and order does not count.
  // SetActiveGroups keeps repeated names out for this reason: {A, A} would otherwise pass for {A,
  // B}.
  if (a->size() != b->size()) return false;
  return std::all_of(a->begin(), a->end(),
                     [b](CControlGroup* group) { return std::find(b->begin(), b->end(), group) != b->end(); });
}

}  // namespace kvq
