/*
 * Turns playing time into a frame number and shows that frame's picture on a four-cornered mesh.
 * Update only adds up time; UpdateTransform picks the frame and, when it has changed, swaps the
 * picture and resizes the rectangle. CreateSceneObject takes a reference to the shared definition,
 * which Finalize or the destructor gives back. IsBusy and GetRestTime work from the same elapsed
 * time, interval and frame count.
 */
#include "scene3d/animation3d.h"

#include <algorithm>
#include <cmath>

#include "graphics/image32.h"
#include "scene/action.h"
#include "scene/animation_definition.h"
#include "scene3d/mesh3d.h"

namespace kvq {
namespace {

constexpr const char* kMainAction = "Main";
constexpr uint32_t kEndless = 0xFFFFFFFFu;

}  // namespace

CAnimation3D::CAnimation3D(const CFilePath& definition, int32_t interval, bool loop, int32_t renderMode,
                           int32_t blendMode)
    : CPictureNode3D(renderMode, blendMode, false),
      m_definitionPath(definition),
      m_interval(interval == 0 ? 1 : interval),
      m_loop(loop) {}

// m_definition stays null in the copy, which therefore never releases a reference it did not
// acquire; it acquires its own with its first scene object.
CAnimation3D::CAnimation3D(const CAnimation3D& other)
    : CPictureNode3D(other),
      m_definitionPath(other.m_definitionPath),
      m_interval(other.m_interval),
      m_loop(other.m_loop),
      m_silent(other.m_silent) {}

CAnimation3D::~CAnimation3D() { ReleaseDefinition(); }

void CAnimation3D::ReleaseDefinition() {
  if (!m_definition) return;
  // Clearing the pointer lets Finalize and the destructor both call this while giving the
  // reference back only once.
  m_definition = nullptr;
  GetAnimationDefinitionCache().Release(m_definitionPath);
}

void CAnimation3D::Start() {
  m_finished = false;
  CNode3D::Start();
}

void CAnimation3D::Finalize() {
  ReleaseDefinition();
  CNode3D::Finalize();
}

void CAnimation3D::Update(uint32_t elapsed) {
  CNode3D::Update(elapsed);
  if (IsEffectivelyVisible()) m_elapsed += elapsed;
}

void CAnimation3D::UpdateTransform(const CDrawTransform& transform) {
  // However many updates came before, one pass shows at most one new frame, and the pictures of
  // skipped frames are not set.
  if (IsEffectivelyVisible()) AdvanceFrame();
  CNode3D::UpdateTransform(transform);
}

std::unique_ptr<CSceneNode3D> CAnimation3D::CreateSceneObject() {
  // One reference from the first scene object to Finalize, however often the node starts.
  if (!m_definition) m_definition = &GetAnimationDefinitionCache().Acquire(m_definitionPath);
  std::unique_ptr<CMesh3D> mesh = MakeMesh();
  // All corners start on the origin, so the rectangle has no area until ShowFrame places them.
  AddFacingQuad(*mesh, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kWholePictureU, kWholePictureV);
  AddEvenSurface(*mesh, "Image", 0xFFFFFFFF, true);
  CVector3 scale = GetScale3D();
  scale.y *= std::sqrt(2.0);
  SetScale3D(scale);
  // No frame number equals -1, so the next AdvanceFrame must fill the new mesh even if the frame
  // is the one shown before.
  m_currentFrame = -1;
  return mesh;
}

size_t CAnimation3D::CountFrames() const {
  // With the definition released the count is 0, which stops AdvanceFrame before ShowFrame uses
  // the pointer.
  const CAnimationAction* main = m_definition ? m_definition->FindAction(kMainAction) : nullptr;
  return main ? main->GetFrameCount() : 0;
}

void CAnimation3D::AdvanceFrame() {
  if (m_finished || !GetMesh()) return;
  const size_t count = CountFrames();
  if (count == 0) return;
  // With 4 frames of 100 ms, 950 ms gives 9: a loop shows frame 1 (9 % 4), a single run finishes
  // and holds frame 3.
  size_t frame = m_elapsed / uint32_t(m_interval);
  if (frame >= count) {
    if (m_loop) {
      frame %= count;
    } else {
      m_finished = true;
      frame = count - 1;
    }
  }
  if (int32_t(frame) == m_currentFrame) return;
  m_currentFrame = int32_t(frame);
  ShowFrame(frame);
  MarkChanged();
}

// Needs a mesh and an index below CountFrames; AdvanceFrame checks both.
void CAnimation3D::ShowFrame(size_t index) {
  CMesh3D& mesh = *GetMesh();
  const CAnimationFrame& frame = m_definition->FindAction(kMainAction)->frames[index];
  const CAnimationImage* image =
      frame.GetKind() == CAnimationFrame::kImage ? m_definition->GetImage(frame.GetImage()) : nullptr;
  if (image) mesh.SetImage(0, image->path);
  const CImage32* picture = image ? mesh.GetImage(0) : nullptr;
  // A frame that is no image, or whose picture is unavailable, collapses the rectangle so that the
  // previous picture does not linger.
  if (!picture) {
    mesh.ClearImage(0);
    for (int32_t i = 0; i < 4; ++i) mesh.SetPoint(i, 0, 0, 0);
    return;
  }
  const double w = picture->GetWidth();
  const double h = picture->GetHeight();
  const double ax = image->anchorX;
  const double ay = image->anchorY;
  // Anchors count down from the picture's top while y here points up. A 100 by 60 picture anchored
  // at (50, 60) spans x -50 to 50 and y 0 to 60.
  mesh.SetPoint(0, -ax, ay - h, 0);
  mesh.SetPoint(1, w - ax, ay - h, 0);
  mesh.SetPoint(2, w - ax, ay, 0);
  mesh.SetPoint(3, -ax, ay, 0);
}

bool CAnimation3D::WaitsForPlaying(int type) const {
  return (type == kGroupAny || type == kGroupAppearance) && IsShown();
}

bool CAnimation3D::IsBusy(int type) const {
  // Silence also hides the motions that the base class would report.
  if (m_silent) return false;
  if (CNode3D::IsBusy(type)) return true;
  if (!WaitsForPlaying(type)) return false;
  // A shown loop counts as busy without a look at the frame count.
  if (m_loop) return true;
  const size_t count = CountFrames();
  return count > 0 && !m_finished && m_elapsed < count * uint32_t(m_interval);
}

uint32_t CAnimation3D::GetRestTime(int type) const {
  if (m_silent) return 0;
  uint32_t rest = CNode3D::GetRestTime(type);
  if (!WaitsForPlaying(type)) return rest;
  if (m_loop) return kEndless;
  // Multiplied in 64 bits so that a long animation does not wrap around.
  const uint64_t length = uint64_t(CountFrames()) * uint32_t(m_interval);
  // The longer wait wins: at 250 of 400 ms the playing adds 150, unless a base motion lasts
  // longer.
  if (!m_finished && m_elapsed < length) rest = std::max(rest, uint32_t(length - m_elapsed));
  return rest;
}

}  // namespace kvq
