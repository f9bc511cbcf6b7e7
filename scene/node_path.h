#pragma once

#include <string>
#include <utility>
#include <vector>

// The path helpers of the node tree. Paths are Shift_JIS names joined by "/";
// no scan ever takes the trail byte of a double-byte character for "/" or "*".
namespace kvq {

class CNodeBase;

// Where ResolveBaseNode starts.
enum BaseNodeKind : int {
  kBaseNodeSelf = 1,
  kBaseNodeScriptOwner = 2,
  kBaseNodeStage = 3,
  kBaseNodeScreen = 4,
};

// True when prefix is not empty and path is prefix or begins with prefix and "/".
bool IsSameOrSubPath(const std::string& prefix, const std::string& path);

// The text before the first "/" and the text after it; without "/" the whole
// path and an empty rest.
std::pair<std::string, std::string> SplitPathHead(const std::string& path);

// The parts of a comma-separated list in order, empty ones included ("" gives one empty part).
std::vector<std::string> SplitCommaList(const std::string& list);

// The one wildcard match of the system: a "*" stands for any run of whole
// characters, none included; an empty pattern or name never matches.
bool MatchControlPath(const std::string& pattern, const std::string& name);

// The node a control resolves its paths from: the node itself, the root of
// its script owner, of its stage or of its screen. Null when that owner is
// missing; a kind outside 1 to 4 is an internal error.
CNodeBase* ResolveBaseNode(CNodeBase& node, int kind);

}  // namespace kvq
