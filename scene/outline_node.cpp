/*
 * Turns the outline's settings into child nodes when it loads. LoadResources fixes the piece names
 * and calls Generate, which picks one Make method by style; those methods place their pieces
 * through MakeImagePiece or MakeColorPiece, and both add the child under its name. OnShow later
 * finds the pieces again by the same names. m_loaded keeps Start from building the pieces twice.
 */
#include "scene/outline_node.h"

#include <utility>

#include "foundation/error_box.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "scene/own_transform.h"

namespace kvq {
namespace {

constexpr int kOutlineNodeFile = 20085;
constexpr int kBadStyleLine = 114;
// Nodes of this script version name the upper pieces "Up...".
constexpr int kUpNamesVersion = 100;

}  // namespace

// The table must stay in the order of DecorStyle, whose values begin at 1: "Fade" has index 2 and
// gives 3. The 0 for an unknown name is no valid style and ends in Generate's fatal error if it
// gets that far.
int DecorStyleFromName(const std::string& name) {
  static const char* const kNames[] = {"None",       "Vivide",       "Fade",      "Noise",       "Round",  "Emboss",
                                       "FadeShadow", "VivideShadow", "FadeInner", "VivideInner", "Flicker"};
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) {
    if (name == kNames[i]) return i + kDecorNone;
  }
  return 0;
}

COutlineNode::COutlineNode(double x, double y, int z, const Settings& settings)
    : CNode(x, y, z), m_settings(settings) {}

// m_names and m_loaded keep their defaults, so the copy's own Start builds its pieces from the
// copied settings.
COutlineNode::COutlineNode(const COutlineNode& other)
    : CNode(other), CSamplingInterface(), CBlendInterface(), m_settings(other.m_settings) {}

std::unique_ptr<CNodeBase> COutlineNode::Clone() const { return std::make_unique<COutlineNode>(*this); }

int COutlineNode::LoadResources() {
  m_loaded = true;
  const bool up = GetScriptVersion() == kUpNamesVersion;
  // The order must match the Piece enum, which indexes this array.
  m_names = {"Left",   "Right",      up ? "Up" : "Top", up ? "UpLeft" : "TopLeft", up ? "UpRight" : "TopRight",
             "Bottom", "BottomLeft", "BottomRight"};
  // With no thickness or a fully transparent colour there are no pieces, yet the outline counts as
  // loaded.
  if (m_settings.thick == 0 || Alpha() == 0) return 0;
  Generate();
  return 0;
}

void COutlineNode::Start() {
  if (!m_loaded) LoadResources();
  CNode::Start();
}

void COutlineNode::Finalize() {
  // Lets a later Start load again.
  m_loaded = false;
  CNode::Finalize();
}

void COutlineNode::OnShow() {
  // Names are empty before loading, and a style may make only some pieces, so each one is looked
  // up before use.
  for (const std::string& name : m_names) {
    if (!name.empty() && FindChildByPath(name)) FindChildByPath(name)->Show();
  }
}

void COutlineNode::SetSampling(int sampling) {
  // Any nonzero value means on, so a change from 1 to 2 marks nothing dirty.
  if ((sampling != 0) == m_settings.sampling) return;
  m_settings.sampling = sampling != 0;
  SetDirtyFlag();
}

void COutlineNode::SetBlend(int blend) {
  if (blend == m_settings.blend) return;
  m_settings.blend = blend;
  SetDirtyFlag();
}

// The alpha must lie in 0 to 255, since it is shifted without a mask. Alpha 128 with colour
// 0xFFFF0000 gives 0x80FF0000.
uint32_t COutlineNode::Pixel(int alpha) const {
  return (static_cast<uint32_t>(alpha) << 24) | (m_settings.color & 0xFFFFFFu);
}

COwnTransformSettings COutlineNode::Adapting(Stretch stretch) const {
  return {stretch == kStretchWide, stretch == kStretchTall, m_settings.width, m_settings.height};
}

CImage32* COutlineNode::MakeImagePiece(Piece piece, const Placement& at, Stretch stretch) {
  std::unique_ptr<CImageNode> node;
  if (m_settings.adaptive) {
    node = std::make_unique<CTransformedImageNode>(at.x, at.y, 0, CFilePath(), m_settings.blend, m_settings.sampling,
                                                   Adapting(stretch));
  } else {
    node = std::make_unique<CImageNode>(at.x, at.y, 0, CFilePath(), m_settings.blend, m_settings.sampling);
  }
  // Taken before the pointer is moved into the child list; the parent then owns the node, and the
  // returned picture belongs to that node.
  CImageNode& added = *node;
  AddChild(m_names[piece], std::move(node));
  added.CreatePicture(at.width, at.height);
  added.SetOrigin(at.ox, at.oy);
  CImage32* picture = added.GetOwnPicture();
  picture->SetHasAlpha(true);
  return picture;
}

void COutlineNode::MakeColorPiece(Piece piece, const Placement& at, Stretch stretch) {
  const BlendMode blend = static_cast<BlendMode>(m_settings.blend);
  std::unique_ptr<CColorNode> node;
  if (m_settings.adaptive) {
    node = std::make_unique<CTransformedColorNode>(at.x, at.y, 0, at.width, at.height, m_settings.color, blend,
                                                   Adapting(stretch));
  } else {
    node = std::make_unique<CColorNode>(at.x, at.y, 0, at.width, at.height, m_settings.color, blend);
  }
  CColorNode& added = *node;
  AddChild(m_names[piece], std::move(node));
  added.Start();
  added.SetOrigin(at.ox, at.oy);
}

void COutlineNode::Generate() {
  switch (m_settings.style) {
    case kDecorNone:
      return;
    case kDecorVivide:
      return MakeVivide();
    case kDecorFade:
      return MakeFade();
    case kDecorNoise:
      return MakeNoise();
    case kDecorRound:
      return MakeRound();
    case kDecorEmboss:
      return MakeEmboss();
    case kDecorFadeShadow:
      return MakeFadeShadow();
    case kDecorVivideShadow:
      return MakeVivideShadow();
    case kDecorFadeInner:
      return MakeFadeInner();
    case kDecorVivideInner:
      return MakeVivideInner();
    case kDecorFlicker:
      return MakeFlicker();
    default: RaiseFatalInternalError(kOutlineNodeFile, kBadStyleLine);
  }
}

}  // namespace kvq
