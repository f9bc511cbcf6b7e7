#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// Named sets of controls that a script switches on and off together: the members of the
// active groups take input, those of every other group are disabled by group. Controls
// that name no group are never switched.
namespace kvq {

// What the group registry sees of a control.
class CControlGroupMember {
 public:
  virtual ~CControlGroupMember() = default;
  // Comma-separated names; empty when the control belongs to no group.
  virtual std::string GetGroupNames() const = 0;
  virtual std::string GetPath() const = 0;
  virtual void DisableByGroup() = 0;
  virtual void EnableByGroup() = 0;
};

// A named group and its members (not owned) in order of joining.
class CControlGroup {
 public:
  explicit CControlGroup(std::string name = {}) : m_name(std::move(name)) {}
  const std::string& GetName() const { return m_name; }
  const std::vector<CControlGroupMember*>& GetMembers() const { return m_members; }
  void Add(CControlGroupMember* member) { m_members.push_back(member); }
  void Remove(CControlGroupMember* member);
  bool Contains(const CControlGroupMember* member) const;

 private:
  std::string m_name;
  std::vector<CControlGroupMember*> m_members;
};

// One per screen. Groups are made on first mention and live as long as the registry.
class CControlGroupRegistry {
 public:
  CControlGroupRegistry() = default;
  CControlGroupRegistry(const CControlGroupRegistry&) = delete;
  CControlGroupRegistry& operator=(const CControlGroupRegistry&) = delete;

  // The ungrouped list; the member's group-disabled state is left as it is.
  void AddUngrouped(CControlGroupMember* member);
  void RemoveUngrouped(CControlGroupMember* member);
  // Joins every group the names list (made when new), then enabled when one of them is
  // active, otherwise disabled.
  void AddToGroups(const std::string& names, CControlGroupMember* member);
  // Disables the member, then takes it out of every named group.
  void RemoveFromGroups(const std::string& names, CControlGroupMember* member);

  // The script commands: make the names the active set, save the active set first, or go
  // back to the last saved one.
  void SetControlGroup(const std::string& names);
  void PushControlGroup(const std::string& names);
  void PopControlGroup();
  // When the screen is cleared: every set, group and member goes.
  void Clear();

  bool IsActiveName(const std::string& name) const;
  const CControlGroup* FindGroup(const std::string& name) const;
  const CControlGroup& GetUngrouped() const { return m_ungrouped; }
  size_t GetSavedCount() const { return m_saved.size(); }

 private:
  // A set of groups (not owned; the groups live in the registry). Null stands for none.
  using CGroupSet = std::vector<CControlGroup*>;

  CControlGroup& FindOrMake(const std::string& name);
  void SetActiveGroups(const std::string& names);
  static void EnableSet(const CGroupSet* set);
  static void DisableSet(const CGroupSet* set);
  static bool SameSet(const CGroupSet* a, const CGroupSet* b);

  std::map<std::string, std::unique_ptr<CControlGroup>> m_groups;
  CControlGroup m_ungrouped;
  std::unique_ptr<CGroupSet> m_active;
  std::vector<std::unique_ptr<CGroupSet>> m_saved;
};

// The names of a comma-separated list, in order. An empty list names no group; otherwise every
// item counts, an empty one naming the group "" (so "A," is A and "").
std::vector<std::string> SplitGroupNames(const std::string& names);

}  // namespace kvq
