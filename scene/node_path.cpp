/*
 * Splits and matches the path text that the node tree uses, and finds the node where a control's
 * paths begin. The splitters go through FindChar and FindCharFrom, and the matcher steps by whole
 * characters, so that double-byte names stay intact. None of the functions here keeps state
 * between calls.
 */
#include "scene/node_path.h"

#include "foundation/error_box.h"
#include "foundation/shift_jis.h"
#include "scene/node_base.h"
#include "scene/node_screen.h"
#include "script/values/script_object.h"

namespace kvq {
namespace {

constexpr int kNodePathFile = 20557;

// A lead byte counts as two even at the very end of s, so callers check the end themselves.
size_t CharacterLength(const std::string& s, size_t pos) { return IsLeadByte(static_cast<unsigned char>(s[pos])) ? 2 : 1; }

CNodeBase* RootOf(CScriptObject* object) { return object ? object->GetRootNode() : nullptr; }

}  // namespace

// "a/b" covers "a/b/c" but not "a/bc": the byte after the prefix decides.
bool IsSameOrSubPath(const std::string& prefix, const std::string& path) {
  if (prefix.empty() || path.size() < prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

std::pair<std::string, std::string> SplitPathHead(const std::string& path) {
  const int slash = FindChar(path, '/');
  if (slash < 0) return {path, std::string()};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::vector<std::string> SplitCommaList(const std::string& list) {
  std::vector<std::string> parts;
  int start = 0;
  for (;;) {
    const int comma = FindCharFrom(list, start, ',');
    parts.push_back(list.substr(size_t(start), comma < 0 ? std::string::npos : size_t(comma - start)));
    if (comma < 0) return parts;
    start = comma + 1;
  }
}

bool MatchControlPath(const std::string& pattern, const std::string& name) {
  if (pattern.empty() || name.empty()) return false;
  if (pattern == "*") return true;
  const size_t patternEnd = pattern.size();
  const size_t nameEnd = name.size();
  size_t p = 0;
  size_t i = 0;
  bool haveStar = false;
  size_t afterStar = 0;  // pattern position after the remembered run of stars
  size_t starTaken = 0;  // name position up to which the star has taken characters
  // The remembered star takes one more whole character of the name.
  auto retry = [&]() {
    if (!haveStar || starTaken >= nameEnd) return false;
    starTaken += CharacterLength(name, starTaken);
    if (starTaken > nameEnd) return false;
    p = afterStar;
    i = starTaken;
    return true;
  };
  // With "a*bc" and "abbc" the star first takes nothing, "b" fits and "c" fails on the second "b";
  // retry then lets the star take one "b", and the rest fits.
  for (;;) {
    if (p == patternEnd) {
      if (i == nameEnd) return true;
      if (!retry()) return false;
      continue;
    }
    if (pattern[p] == '*') {
      while (p < patternEnd && pattern[p] == '*') ++p;
      if (p == patternEnd) return true;
      if (i == nameEnd) return false;
      // Only the latest star is remembered: the earlier ones took as little as possible, which
      // leaves this one the widest choice.
      haveStar = true;
      afterStar = p;
      starTaken = i;
      continue;
    }
    const size_t length = CharacterLength(pattern, p);
    // With the name used up no retry helps, since a longer star only leaves less of it.
    if (i == nameEnd || p + length > patternEnd || i + length > nameEnd) return false;
    if (pattern.compare(p, length, name, i, length) == 0) {
      p += length;
      i += length;
      continue;
    }
    if (!retry()) return false;
  }
}

CNodeBase* ResolveBaseNode(CNodeBase& node, int kind) {
  switch (kind) {
    case kBaseNodeSelf:
      return &node;
    case kBaseNodeScriptOwner:
      return RootOf(node.GetScriptOwner());
    case kBaseNodeStage:
      return RootOf(node.GetStage());
    case kBaseNodeScreen:
      return node.GetOwnerScreen() ? RootOf(node.GetOwnerScreen()->GetScriptObject()) : nullptr;
    default: RaiseFatalInternalError(kNodePathFile, 213);
  }
}

}  // namespace kvq
