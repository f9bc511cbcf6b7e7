/*
 * Manages who owns a node's children and how they are found. m_childMap owns them by name, while
 * m_childList points to the same nodes in rising z, so adding and removing must touch both.
 * Removed nodes move to m_removed and live there until FlushRemoved, so code still running in them
 * keeps its object. Two counters, m_mapSerial and m_removedSerial, tell a running walk that the
 * children changed under it. The calls that act on a path go through ExpandPath and
 * ForEachResolved, which take it apart one level at a time.
 */
#include <set>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "scene/node_base.h"
#include "scene/node_path.h"
#include "script/values/command_value.h"

// The tree of CNodeBase: children by name and in z order, paths and wildcards,
// and the deferred deletion of removed nodes.
namespace kvq {
namespace {

constexpr int kNodeTreeFile = 20036;
// AddChild of a node that already has a parent, or of the target itself or one of its ancestors.
constexpr int kAddCycleLine = 458;

[[noreturn]] void TreeError(int line) {
  RaiseFatalInternalError(kNodeTreeFile, line);
}

[[noreturn]] void TreeError(int line, const std::string& what) {
  NoteErrorDetail(what);
  TreeError(line);
}


bool HasWildcard(const std::string& s) { return FindChar(s, '*') >= 0; }

std::string TrimBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string DescribeExistingName(const std::string& path, const std::optional<CSourceLine>& madeAt, bool leaving) {
  const std::string exists = "the node " + QuoteForDetail(path) + " exists already (";
  if (!madeAt) {
    return exists + "made by an earlier flow entry or a screen): Delete it before making a node of that name again";
  }
  const std::string where = DescribeSourceLine(*madeAt);
  // Nodes outlive the flow entry that made them: a chapter played again meets its own leftovers.
  if (madeAt->IsOfEarlierFlowEntry()) {
    return exists + "made by an earlier flow entry at " + where +
           "): nodes outlive their flow entry, so Delete it before making a node of that name again (at the end "
           "of the entry that made it)";
  }
  if (leaving) {
    return exists + "made at " + where + ", still leaving after Request \"Exit\"): WaitAction(" + QuoteForDetail(path) +
           ") before making a node of that name again";
  }
  return exists + "made at " + where + "): Delete it before making a node of that name again";
}

std::string DescribeMissingParent(const std::string& path, const std::string& parent) {
  return "a node cannot be made at " + QuoteForDetail(path) + ": its parent " + QuoteForDetail(parent) +
         " does not exist";
}

// Calls act for the children in name order, while act may add, rename or remove some. Before each
// call it notes the next child's name and the counters. With children a, c and d, if a adds b,
// m_mapSerial changes and the walk resumes at lower_bound("c"), so b is not visited this time.
template <typename Act>
void CNodeBase::ForEachChildSafely(Act act) {
  auto it = m_childMap.begin();
  while (it != m_childMap.end()) {
    CNodeBase* child = it->second.get();
    const auto next = std::next(it);
    CNodeBase* nextNode = next != m_childMap.end() ? next->second.get() : nullptr;
    const std::string nextName = nextNode ? next->first : std::string();
    const uint64_t removedSerial = m_removedSerial;
    const uint64_t mapSerial = m_mapSerial;
    act(*child);
    if (!nextNode) break;
    // nextNode serves only as a key here and is not dereferenced, as the node may be gone. If act
    // removed the next child, the walk ends and the children after it are not visited.
    if (removedSerial != m_removedSerial && m_removed.count(nextNode) != 0) break;
    it = mapSerial == m_mapSerial ? next : m_childMap.lower_bound(nextName);
  }
}

// The path is expanded before the first act, and each name is looked up when its turn comes, so a
// child that an earlier act took out of the map is passed over. A true from act ends the whole
// walk, through all levels of recursion, and is returned.
template <typename Act>
bool CNodeBase::ForEachResolved(const std::string& path, Act act) {
  for (const auto& [name, rest] : ExpandPath(path)) {
    CNodeBase* node = nullptr;
    if (name.empty() || name == ".") {
      node = this;
    } else if (name == "..") {
      node = m_parent;
    } else {
      const auto it = m_childMap.find(name);
      if (it != m_childMap.end()) node = it->second.get();
    }
    if (!node) continue;
    if (rest.empty() ? act(*node) : node->ForEachResolved(rest, act)) return true;
  }
  return false;
}

void CNodeBase::StopChildren() {
  ForEachChildSafely([](CNodeBase& child) { child.Stop(); });
}

void CNodeBase::ProcessChildrenReady() {
  ForEachChildSafely([](CNodeBase& child) { child.ProcessReady(); });
}

void CNodeBase::UpdateChildren(uint32_t ms) {
  ForEachChildSafely([ms](CNodeBase& child) {
    child.Update(ms);
    // Moved out first because removing a node calls its Stop, which may queue more; those wait for
    // the child's next update. A ref that gives null is skipped.
    const std::vector<CNodeRef> removing = std::move(child.m_removeAfterUpdate);
    child.m_removeAfterUpdate.clear();
    for (const CNodeRef& ref : removing) {
      if (CNodeBase* node = ref.Get(); node && node->m_parent) node->m_parent->RemoveChildNode(*node);
    }
  });
}

// A leading ".." climbs and may repeat: "../../a" looks for a below the grandparent. Once a name
// has been taken, FindDescendant goes on and treats dots as plain names.
CNodeBase* CNodeBase::FindChildByPath(const std::string& path) {
  if (path.empty()) return this;
  const auto [head, rest] = SplitPathHead(path);
  if (head == ".") return this;
  if (head == ".." && m_parent) return m_parent->FindChildByPath(rest);
  const auto it = m_childMap.find(head);
  if (it == m_childMap.end()) return nullptr;
  return rest.empty() ? it->second.get() : it->second->FindDescendant(rest);
}

CNodeBase* CNodeBase::FindDescendant(const std::string& path) {
  if (path.empty()) return this;
  const auto [head, rest] = SplitPathHead(path);
  const auto it = m_childMap.find(head);
  if (it == m_childMap.end()) return nullptr;
  return it->second->FindDescendant(rest);
}

void CNodeBase::AddChild(const std::string& path, std::unique_ptr<CNodeBase> node) {
  AddChildAt(path, std::move(node), path);
}

// whole is the path as the caller gave it: the recursion shortens path, but the messages quote
// whole.
void CNodeBase::AddChildAt(const std::string& path, std::unique_ptr<CNodeBase> node, const std::string& whole) {
  const auto [head, rest] = SplitPathHead(path);
  if (HasWildcard(head)) TreeError(431, "a node cannot be made at " + QuoteForDetail(whole) + ": \"*\" names no single node");
  if (head == "..") {
    if (!m_parent) TreeError(439, "a node cannot be made at " + QuoteForDetail(whole) + ": \"..\" goes above the top");
    m_parent->AddChildAt(rest, std::move(node), whole);
    return;
  }
  if (!rest.empty()) {
    const auto it = m_childMap.find(head);
    if (it == m_childMap.end()) {
      TreeError(488, DescribeMissingParent(whole, head));
    }
    it->second->AddChildAt(rest, std::move(node), whole);
    return;
  }
  const auto existing = m_childMap.find(head);
  // A name is made once: making it again stops the game, also when an earlier chapter made it.
  if (existing != m_childMap.end()) {
    const CNodeBase& made = *existing->second;
    TreeError(454, DescribeExistingName(whole, made.GetMadeAt(), made.IsLeaving()));
  }
  if (!node || node->m_parent || node.get() == this || node->ContainsSubtree(*this)) {
    // The node belongs to a tree already; deleting it here would delete it twice.
    static_cast<void>(node.release());
    TreeError(kAddCycleLine);
  }
  // The child gets its parent, stage and screen before it enters the map and the list.
  // OnStageAttach comes last, when lookups by name already find the child.
  CNodeBase* child = node.get();
  child->m_scriptVersion = m_scriptVersion;
  child->m_parent = this;
  child->SetStage(GetStageForChildren());
  child->SetOwnerScreen(m_ownerScreen);
  m_childMap.emplace(head, std::move(node));
  ++m_mapSerial;
  InsertInZOrder(child, 0);
  if (child->GetStage()) child->OnStageAttach();
}

// Goes after siblings of equal z, so a later arrival is drawn over its equals: 5 into 0, 5, 5, 9
// lands at index 3. The list must be sorted, and nothing before from may have a greater z.
void CNodeBase::InsertInZOrder(CNodeBase* child, size_t from) {
  size_t at = from;
  while (at < m_childList.size() && m_childList[at]->m_z <= child->m_z) ++at;
  m_childList.insert(m_childList.begin() + static_cast<std::ptrdiff_t>(at), child);
}

void CNodeBase::EraseFromList(CNodeBase* child) {
  for (auto it = m_childList.begin(); it != m_childList.end(); ++it) {
    if (*it == child) {
      m_childList.erase(it);
      return;
    }
  }
}

// Even with an unchanged z the child ends up on top of its equals. Its old area is taken and the
// child invalidated, so that both the place and the child are redrawn in the new order.
void CNodeBase::MoveChildToZ(CNodeBase& child, int z) {
  child.m_z = z;
  EraseFromList(&child);
  TakeChildOldArea(child);
  InsertInZOrder(&child, 0);
  child.Invalidate();
}

// Lifts the child above siblings of equal z. Nothing is redrawn when the next sibling already has
// a greater z, or when the child is last or not in the list. The new place is searched from the
// old one, as the sorted list has no greater z before it.
void CNodeBase::RestackChild(CNodeBase& child) {
  size_t at = 0;
  while (at < m_childList.size() && m_childList[at] != &child) ++at;
  if (at + 1 >= m_childList.size() || m_childList[at + 1]->m_z > child.m_z) return;
  m_childList.erase(m_childList.begin() + static_cast<std::ptrdiff_t>(at));
  TakeChildOldArea(child);
  InsertInZOrder(&child, at);
  child.Invalidate();
}

void CNodeBase::SetChildZ(const std::string& name, int z) {
  const auto it = m_childMap.find(name);
  if (it != m_childMap.end()) it->second->SetZ(z);
}

// Hands the subtree to the caller instead of m_removed: the child is suspended and detached from
// stage and screen, but Stop is not called. Null means that the path names nothing.
std::unique_ptr<CNodeBase> CNodeBase::RemoveChild(const std::string& path) {
  const auto [head, rest] = SplitPathHead(path);
  const auto it = m_childMap.find(head);
  if (it == m_childMap.end()) return nullptr;
  if (!rest.empty()) return it->second->RemoveChild(rest);
  CNodeBase& node = *it->second;
  TakeChildOldArea(node);
  node.Suspend();
  node.OnStageDetach();
  node.m_parent = nullptr;
  node.SetStage(nullptr);
  node.SetOwnerScreen(nullptr);
  EraseFromList(&node);
  // Looked up again because Suspend and OnStageDetach may have changed the map, which could leave
  // the first iterator dangling.
  const auto entry = m_childMap.find(head);
  std::unique_ptr<CNodeBase> owned = std::move(entry->second);
  m_childMap.erase(entry);
  ++m_mapSerial;
  return owned;
}

void CNodeBase::PutInRemoved(std::unique_ptr<CNodeBase> node) {
  // A child that stopped on its way out holds its place here without an owner until now.
  CNodeBase* key = node.get();
  m_removed[key] = std::move(node);
  ++m_removedSerial;
}

void CNodeBase::RemoveChildEntry(CNodeBase& child) {
  // A child that its own Stop removes again is already on its way out.
  if (m_removed.count(&child) != 0) return;
  TakeChildOldArea(child);
  // Marked as removed at once, so that walks over the children end at it, but still in the list
  // and the map while it stops: its name and path answer as before.
  m_removed.emplace(&child, nullptr);
  ++m_removedSerial;
  child.Stop();
  child.Suspend();
  EraseFromList(&child);
  // Searched by pointer, since Stop may have renamed the child. If RemoveAllChildren emptied the
  // map meanwhile, the loop finds nothing and the owner is already in m_removed.
  for (auto it = m_childMap.begin(); it != m_childMap.end(); ++it) {
    if (it->second.get() != &child) continue;
    m_removed[&child] = std::move(it->second);
    m_childMap.erase(it);
    ++m_mapSerial;
    break;
  }
}

void CNodeBase::RemoveChildNode(CNodeBase& child) {
  if (child.m_parent == this) RemoveChildEntry(child);
}

void CNodeBase::RemoveAllChildren() {
  if (m_childMap.empty()) return;
  CIntRect clip;
  const bool clipped = GetClipRect(clip);
  if (clipped) m_needsRedraw = true;
  const CDrawTransform childTransform = GetChildTransform();
  std::vector<std::string> names;
  // The names are copied because a Stop may change the map during the loop.
  for (const auto& entry : m_childMap) names.push_back(entry.first);
  // Each child stops while it still has its name and path; the map and the list empty after.
  for (const std::string& name : names) {
    const auto it = m_childMap.find(name);
    // Gone already (an earlier child's Stop removed it), or stopping already: it has given up
    // its area and finishes on its own.
    if (it == m_childMap.end() || m_removed.count(it->second.get()) != 0) continue;
    CNodeBase* child = it->second.get();
    child->TakeDirtyRects(m_rectList, childTransform, clipped ? &clip : nullptr);
    m_removed.emplace(child, nullptr);
    ++m_removedSerial;
    child->Stop();
    child->Suspend();
  }
  // A child that RemoveChildEntry is still stopping is taken along; its null placeholder is
  // replaced by the owner.
  for (auto& entry : m_childMap) PutInRemoved(std::move(entry.second));
  m_childMap.clear();
  m_childList.clear();
  ++m_mapSerial;
}

void CNodeBase::FlushRemoved() {
  // Moved to a local first: the nodes are destroyed at the end of this function, when m_removed is
  // already empty and can take new entries. No walk or update may still be using them.
  const auto doomed = std::move(m_removed);
  m_removed.clear();
}

void CNodeBase::RenameChild(const std::string& oldPath, const std::string& newPath) {
  const auto [oldHead, oldRest] = SplitPathHead(oldPath);
  const auto [newHead, newRest] = SplitPathHead(newPath);
  if (!oldRest.empty()) {
    // A rename stays under one parent: "a/b" to "a/c" passes, "a/b" to "c/b" is an internal error.
    if (oldHead != newHead) TreeError(998);
    const auto it = m_childMap.find(oldHead);
    if (it != m_childMap.end()) it->second->RenameChild(oldRest, newRest);
    return;
  }
  if (!newRest.empty()) TreeError(984);
  if (m_childMap.count(oldHead) == 0 || m_childMap.count(newHead) != 0) return;
  // extract changes the key without moving the node, so the pointers in m_childList stay good and
  // the z order is unaffected. An unknown old name or a taken new one has already returned above.
  auto handle = m_childMap.extract(oldHead);
  handle.key() = newHead;
  m_childMap.insert(std::move(handle));
  ++m_mapSerial;
}

std::string CNodeBase::GetName() const { return m_parent ? m_parent->GetChildName(*this) : std::string(); }

// The child must still be in the map, which holds while RemoveChildEntry stops it but not
// afterwards; otherwise this is an internal error.
std::string CNodeBase::GetChildName(const CNodeBase& child) const {
  for (const auto& entry : m_childMap) {
    if (entry.second.get() == &child) return entry.first;
  }
  TreeError(1049);
}

std::string CNodeBase::GetPath() const {
  if (!m_parent) return std::string();
  const std::string parentPath = m_parent->GetPath();
  const std::string name = GetName();
  return parentPath.empty() ? name : parentPath + "/" + name;
}

bool CNodeBase::FindDescendantPath(const CNodeBase& node, std::string& path) const {
  for (const auto& entry : m_childMap) {
    if (entry.second.get() == &node) {
      path = entry.first;
      return true;
    }
    std::string below;
    if (entry.second->FindDescendantPath(node, below)) {
      path = entry.first + "/" + below;
      return true;
    }
  }
  return false;
}

bool CNodeBase::ContainsSubtree(const CNodeBase& node) const {
  for (const CNodeBase* child : m_childList) {
    if (child == &node || child->ContainsSubtree(node)) return true;
  }
  return false;
}

// x and y are results, not input. The last node writes its position, and each level on the way
// back maps it through its child transform; for "a/b" that is b's position, mapped by a and then
// by this node.
void CNodeBase::ChildPointToLocal(const std::string& path, double& x, double& y) {
  if (path.empty()) {
    const CDoublePoint position = GetPosition();
    x = position.x;
    y = position.y;
    return;
  }
  if (HasWildcard(path)) TreeError(1275);
  const auto [head, rest] = SplitPathHead(path);
  const auto it = m_childMap.find(head);
  if (it == m_childMap.end()) TreeError(1285);
  it->second->ChildPointToLocal(rest, x, y);
  CDoublePoint point{x, y};
  GetChildTransform().TransformPoint(point);
  x = point.x;
  y = point.y;
}

void CNodeBase::ShowDescendant(const std::string& path) {
  if (CNodeBase* node = FindDescendant(path)) node->SetVisible(true, false);
}

std::map<std::string, std::string> CNodeBase::ExpandPath(const std::string& path) const {
  std::map<std::string, std::string> result;
  // One alternative: its first name, or every child name its pattern matches, with the rest.
  auto expandOne = [this](const std::string& part, auto add) {
    const auto [head, rest] = SplitPathHead(part);
    if (!HasWildcard(head)) {
      add(head, rest);
      return;
    }
    for (const auto& entry : m_childMap) {
      if (MatchControlPath(head, entry.first)) add(entry.first, rest);
    }
  };
  if (FindChar(path, ',') < 0) {
    expandOne(path, [&result](const std::string& name, const std::string& rest) { result[name] = rest; });
    return result;
  }
  // Alternatives are grouped by first name, so "a/x,b,a/y" gives a with "x,y" and b with nothing
  // left. ForEachResolved lets a split "x,y" again.
  std::map<std::string, std::set<std::string>> rests;
  int start = 0;
  for (;;) {
    const int comma = FindCharFrom(path, start, ',');
    const std::string part = TrimBlanks(path.substr(start, comma < 0 ? std::string::npos : size_t(comma - start)));
    expandOne(part, [&rests](const std::string& name, const std::string& rest) { rests[name].insert(rest); });
    if (comma < 0) break;
    start = comma + 1;
  }
  for (const auto& [name, set] : rests) {
    std::string joined;
    for (const std::string& rest : set) {
      // The address test finds the first element even if it is empty. "a,a/x" gives a the rests ""
      // and "x", joined as ",x", whose empty part means a itself; testing joined for emptiness
      // would lose that part.
      if (&rest != &*set.begin()) joined += ",";
      joined += rest;
    }
    result[name] = joined;
  }
  return result;
}

bool CNodeBase::VisitByPath(const std::string& path, const std::function<bool(CNodeBase&)>& act) {
  return ForEachResolved(path, act);
}

void CNodeBase::AttachActionByPath(const std::string& path, const CAction& action) {
  if (path.empty()) {
    AttachAction(action);
    return;
  }
  ForEachResolved(path, [&action](CNodeBase& node) {
    node.AttachAction(action);
    return false;
  });
}

void CNodeBase::SendCommandByPath(const std::string& path, const CCommandValue& command) {
  if (path.empty()) {
    OnCommand(command);
    return;
  }
  ForEachResolved(path, [&command](CNodeBase& node) {
    node.OnCommand(command);
    return false;
  });
}

void CNodeBase::SendCommandTextByPath(const std::string& path, const std::string& name) {
  SendCommandByPath(path, CCommandValue(name));
}

// Gives the longest rest time among the nodes named, and 0 when the path matches none.
uint32_t CNodeBase::GetRestTimeByPath(const std::string& path, int type) {
  if (path.empty()) return GetRestTime(type);
  uint32_t longest = 0;
  auto take = [&longest, type](CNodeBase& node) {
    const uint32_t rest = node.GetRestTime(type);
    if (rest > longest) longest = rest;
    return false;
  };
  if (path == "*") {
    for (CNodeBase* child : m_childList) take(*child);
  } else {
    ForEachResolved(path, take);
  }
  return longest;
}

// An empty path asks the node itself; otherwise the first busy node ends the search.
bool CNodeBase::IsBusyByPath(const std::string& path, int type) {
  if (path.empty()) return IsBusy(type);
  if (path == "*") {
    for (const CNodeBase* child : m_childList) {
      if (child->IsBusy(type)) return true;
    }
    return false;
  }
  return ForEachResolved(path, [type](CNodeBase& node) { return node.IsBusy(type); });
}

bool CNodeBase::ExistsByPath(const std::string& path) {
  if (path.empty()) return true;
  if (path == "*") return !m_childMap.empty();
  return ForEachResolved(path, [](CNodeBase&) { return true; });
}

// Keeps a ref, not a pointer, as the node may be gone when the parent's UpdateChildren works
// through the list.
void CNodeBase::RemoveAfterUpdate(CNodeBase& node) { m_removeAfterUpdate.push_back(node.GetRef()); }

// Removes at once, unlike RemoveAfterUpdate. With an empty path the node removes itself, which
// does nothing at the top of the tree.
void CNodeBase::RemoveByPath(const std::string& path) {
  if (path.empty()) {
    if (m_parent) m_parent->RemoveChildNode(*this);
    return;
  }
  ForEachResolved(path, [](CNodeBase& node) {
    if (node.m_parent) node.m_parent->RemoveChildNode(node);
    return false;
  });
}

}  // namespace kvq
