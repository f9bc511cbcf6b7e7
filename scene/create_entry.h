#pragma once

#include <memory>
#include <string>

#include "scene/action.h"

// The object actions that put new nodes into a tree. Attached to a node (kind 2, applied at once)
// they add their node below it and start it.
namespace kvq {

class CNodeBase;

enum NodeEntryTypeId : int {
  kTypeCreateEntry = 40000,
  kTypeAddNodeEntry = 40024,
};

// Adds a copy of a prototype node under a name each time it is applied.
class CCreateEntry : public CAction {
 public:
  // An empty name is an internal error.
  CCreateEntry(std::string name, std::unique_ptr<CNodeBase> prototype);
  CCreateEntry(const CCreateEntry& other);
  ~CCreateEntry() override;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CCreateEntry>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return kTypeCreateEntry; }
  int GetGroup() const override { return kGroupAny; }
  void Apply(CNodeBase& node) const override;

  const std::string& GetName() const { return m_name; }
  const CNodeBase& GetPrototype() const { return *m_prototype; }

 private:
  std::string m_name;
  std::unique_ptr<CNodeBase> m_prototype;
};

// Adds a node made ahead of time under a path; only the first application adds it.
class CAddNodeEntry : public CAction {
 public:
  // An empty path is an internal error.
  CAddNodeEntry(std::string path, std::unique_ptr<CNodeBase> node);
  // The copy holds a copy of the node, or none when the node was added.
  CAddNodeEntry(const CAddNodeEntry& other);
  ~CAddNodeEntry() override;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CAddNodeEntry>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return kTypeAddNodeEntry; }
  int GetGroup() const override { return kGroupAny; }
  void Apply(CNodeBase& node) const override;

  const std::string& GetPath() const { return m_path; }
  // The node until it is added, else null.
  CNodeBase* GetNode() const { return m_node.get(); }

 private:
  std::string m_path;
  mutable std::unique_ptr<CNodeBase> m_node;
};

}  // namespace kvq
