#include "scene/create_entry.h"

#include "foundation/error_box.h"
#include "scene/node_base.h"

namespace kvq {

namespace {

constexpr int kCreateFileCode = 20184;
constexpr int kCreateEmptyNameLine = 14;
constexpr int kAddFileCode = 20190;
constexpr int kAddEmptyPathLine = 15;

}  // namespace

CCreateEntry::CCreateEntry(std::string name, std::unique_ptr<CNodeBase> prototype)
    : m_name(std::move(name)), m_prototype(std::move(prototype)) {
  if (m_name.empty()) RaiseFatalInternalError(kCreateFileCode, kCreateEmptyNameLine);
}

CCreateEntry::CCreateEntry(const CCreateEntry& other)
    : CAction(other), m_name(other.m_name), m_prototype(other.m_prototype->Clone()) {}

CCreateEntry::~CCreateEntry() = default;

void CCreateEntry::Apply(CNodeBase& node) const {
  std::unique_ptr<CNodeBase> copy = m_prototype->Clone();
  CNodeBase& added = *copy;
  node.AddChild(m_name, std::move(copy));
  added.Start();
}

CAddNodeEntry::CAddNodeEntry(std::string path, std::unique_ptr<CNodeBase> node)
    : m_path(std::move(path)), m_node(std::move(node)) {
  if (m_path.empty()) RaiseFatalInternalError(kAddFileCode, kAddEmptyPathLine);
}

CAddNodeEntry::CAddNodeEntry(const CAddNodeEntry& other)
    : CAction(other), m_path(other.m_path), m_node(other.m_node ? other.m_node->Clone() : nullptr) {}

CAddNodeEntry::~CAddNodeEntry() = default;

void CAddNodeEntry::Apply(CNodeBase& node) const {
  if (!m_node) return;
  std::unique_ptr<CNodeBase> adding = std::move(m_node);
  CNodeBase& added = *adding;
  // A node made ahead may have been given the tree's root as parent so that its constructor
  // could find its way; the tree takes it as a new child.
  added.SetParent(nullptr);
  node.AddChild(m_path, std::move(adding));
  added.Start();
}

}  // namespace kvq
