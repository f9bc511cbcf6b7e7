/*
 * Answers two questions about a node from its C++ type: which Request words it acts on, and
 * whether it takes draw effects. The first compares exact types, so a class derived from a listed
 * one is not mistaken for it; the second uses dynamic_cast, so derived classes count as well.
 */
#include "game/scenario/scenario_node_kinds.h"

#include <type_traits>
#include <typeinfo>

#include "engine/movie_node.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/effect_node.h"
#include "scene/frame_node.h"
#include "scene/image_node.h"
#include "scene/line_node.h"
#include "scene/node.h"
#include "scene/offscreen_node.h"
#include "scene/outline_node.h"
#include "scene/picture_surface_node.h"
#include "scene/window_node.h"
#include "text/balloon_node.h"
#include "text/dynamic_text_node.h"
#include "text/scenario_balloon_node.h"
#include "text/text_node.h"

namespace kvq {
namespace {

// A kind that keeps the plain node's OnCommand, which ignores every command: should one of
// them ever take commands of its own, this stops compiling.
template <typename Kind>
constexpr bool kIgnoresCommands = std::is_same_v<decltype(&Kind::OnCommand), decltype(&CNode::OnCommand)>;

template <typename... Kinds>
bool IsIgnoringKind(const CNodeBase& node) {
  static_assert((kIgnoresCommands<Kinds> && ...));
  // True when the node's exact type is one of Kinds; a class derived from CNode that handles
  // commands does not pass for a plain CNode.
  return ((typeid(node) == typeid(Kinds)) || ...);
}

}  // namespace

std::optional<std::vector<std::string>> RequestWordsOf(const CNodeBase& node) {
  if (typeid(node) == typeid(CScenarioBalloonNode)) return CScenarioBalloonNode::GetCommandWords();
  if (typeid(node) == typeid(CTextNode)) return CTextNode::GetCommandWords();
  if (typeid(node) == typeid(CDynamicTextNode)) return CDynamicTextNode::GetCommandWords();
  if (IsIgnoringKind<CNode, CLineNode, CColorNode, CMaskNode, CImageNode, CMovieNode, CAnimationNode, CFrameNode,
                     CWindowNode, COutlineNode, CEffectNode>(node)) {
    return std::vector<std::string>{};
  }
  // A type not listed above is unknown, which differs from the empty list: the loader's MayTake
  // then accepts any word and no remark is made.
  return std::nullopt;
}

bool TakesDrawEffects(const CNodeBase& node) {
  return dynamic_cast<const CColorNode*>(&node) || dynamic_cast<const CPictureSurfaceNode*>(&node) ||
         dynamic_cast<const CTextNode*>(&node) || dynamic_cast<const CBalloonNode*>(&node);
}

}  // namespace kvq
