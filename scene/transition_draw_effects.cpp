/*
 * Draws a node's image or plain colour part-way through a transition, with the progress taken from
 * the shared timed value. The named transition looks its routine up once, at construction, and
 * calls it for each draw together with working state of its own. The other two borrow a picture
 * from the image cache in OnStart, give it back in OnDetach, and draw nothing while they hold
 * none. In each effect DrawImage serves content that comes from an image and Fill serves a single
 * colour, and both have to agree on the direction of the progress.
 */
#include "scene/transition_draw_effects.h"

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/nearest_word.h"
#include "graphics/cross_fade_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/image_cache.h"
#include "graphics/image32.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kTransformCode = 20176;
constexpr int kTransitCode = 20178;
constexpr int kUniversalCode = 20180;
// Fixed report lines, one per refused condition.
enum : int {
  kLineTransformRange = 48,
  kLineTransformEmptyName = 52,
  kLineTransformUnknownName = 56,
  kLineTransformNoPicture = 118,
  kLineTransitRange = 41,
  kLineTransitLoad = 62,
  kLineUniversalRange = 43,
  kLineUniversalFade = 47,
  kLineUniversalLoad = 66,
};

// Acquired pictures are kept by the cache as pictures used again soon, placed like any other.
constexpr int32_t kPicturePriority = 1000;

// A name no transition has: how many there are, and those it may have meant.
std::string DescribeUnknownTransition(const std::string& name) {
  // The list of names is built only for a refused name, so a valid lookup costs nothing here.
  std::vector<std::string> names;
  for (const TransitionRoutine& routine : GetTransitionRoutines()) names.emplace_back(routine.name);
  return QuoteForDetail(name) + " is no transition: one of the " + std::to_string(names.size()) +
         " transition names (LinearUp, CircleCenter, ...)" + DidYouMean(name, names);
}

// The reference is to the catalogue's own entry, not to a copy; the effect keeps its address for
// its whole life.
const TransitionRoutine& FindRoutine(const std::string& name) {
  if (name.empty()) RaiseScriptInternalError(kTransformCode, kLineTransformEmptyName);
  const TransitionRoutine* routine = FindTransitionRoutine(name);
  if (!routine) {
    // The detail has to be noted before the raise, because control does not come back from the
    // raise to add it.
    NoteErrorDetail(DescribeUnknownTransition(name));
    RaiseScriptInternalError(kTransformCode, kLineTransformUnknownName);
  }
  return *routine;
}

// The transform's opacity as the routines take it, 0 to 255.
uint32_t OpacityByte(const CDrawTransform& transform) { return static_cast<uint32_t>(transform.opacity * 255.0); }

}  // namespace

// The base constructor runs first, so a begin or end out of range is reported ahead of a bad name.
// The routine is found in the initialiser list, which means m_routine is never null in a finished
// object.
CTransformEffect::CTransformEffect(uint32_t time, const std::string& name, double begin, double end,
                                   EasingFunction curve)
    : CTimedDrawEffect(time, begin, end, curve, kTransformCode, kLineTransformRange),
      m_name(name),
      m_routine(&FindRoutine(name)) {}

// The routine pointer is shared with the original, while m_transition is built afresh, so two
// nodes running copies do not disturb each other's working state.
CTransformEffect::CTransformEffect(const CTransformEffect& other)
    : CTimedDrawEffect(other), m_name(other.m_name), m_routine(other.m_routine), m_transition() {}

bool CTransformEffect::RedrawsUnchanged(double value) const {
  // Random cells and shakes look different every frame while they are under way.
  switch (m_routine->redrawClass) {
    // Class 2 stands still at both ends, but class 3 is still only at 0: an effect that has come
    // to rest at 1 goes on marking its node dirty on each Update.
    case 2:
      return value != 0.0 && value != 1.0;
    case 3:
      return value != 0.0;
    default:
      return false;
  }
}

CIntRect CTransformEffect::GetDrawRect(int32_t width, int32_t height) const {
  const double value = GetValue();
  // At progress 0, or for a routine without a bounds function, the area is the node's own
  // rectangle. Otherwise it depends on the current value, so a result from before an Update may no
  // longer fit.
  if (!m_routine->bounds || value == 0.0) return {0, 0, width, height};
  CIntRect out;
  m_routine->bounds(out, width, height, value);
  return out;
}

bool CTransformEffect::Covers(const CDrawTransform& transform) const {
  // The test is for exactly 0: at the slightest progress the effect stops reporting that it covers
  // what lies behind.
  return transform.IsTranslationOnly() && GetValue() == 0.0;
}

void CTransformEffect::DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                                 const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                                 uint32_t tint) {
  // A null source is accepted only together with a source rectangle, since one of the two must
  // tell the routine how large the content is.
  if (!source && !sourceRect) RaiseScriptInternalError(kTransformCode, kLineTransformNoPicture);
  (*m_routine)(m_transition, &target, &transform, source, sourceRect, clip, GetValue(), blend,
               static_cast<uint8_t>(smooth), tint, OpacityByte(transform));
}

void CTransformEffect::Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width,
                            int32_t height, const CIntRect* clip, BlendMode blend) {
  // There is no source image in a fill, so this rectangle carries the size. The colour is passed
  // twice, in the places where DrawImage passes the tint and the opacity byte.
  const CIntRect area{0, 0, width, height};
  (*m_routine)(m_transition, &target, &transform, nullptr, &area, clip, GetValue(), blend, 0, color, color);
}

// The range line is used at once by the base, but the picture is loaded only in OnStart, so the
// file code and the load line are stored until then.
CPictureTransitEffect::CPictureTransitEffect(uint32_t time, const CFilePath& path, double begin, double end,
                                             EasingFunction curve, int fileCode, int rangeLine, int loadLine)
    : CTimedDrawEffect(time, begin, end, curve, fileCode, rangeLine),
      m_path(path),
      m_fileCode(fileCode),
      m_loadLine(loadLine) {}

// m_picture is left null in the copy. Copying it would make both objects release a picture that
// was acquired once; the copy acquires its own when it is started.
CPictureTransitEffect::CPictureTransitEffect(const CPictureTransitEffect& other)
    : CTimedDrawEffect(other), m_path(other.m_path), m_fileCode(other.m_fileCode), m_loadLine(other.m_loadLine) {}

void CPictureTransitEffect::OnStart() {
  m_picture = GetImageCache().Acquire(m_path, true, kPicturePriority);
  // If the box returns, the effect stays attached and its time runs on, with m_picture null for
  // the draw methods to test.
  if (!m_picture) ShowLoadError(m_fileCode, m_loadLine, 0);
}

void CPictureTransitEffect::OnDetach() {
  // Release must match a successful Acquire, so a failed load or a second Detach ends here without
  // touching the cache.
  if (!m_picture) return;
  m_picture = nullptr;
  GetImageCache().Release(m_path);
}

CTransitEffect::CTransitEffect(uint32_t time, const CFilePath& picture, double begin, double end,
                               EasingFunction curve)
    : CPictureTransitEffect(time, picture, begin, end, curve, kTransitCode, kLineTransitRange, kLineTransitLoad) {}

void CTransitEffect::DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                               const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                               uint32_t /*tint*/) {
  const CImage32* picture = GetHeldPicture();
  if (!picture || !source) return;
  CrossFadeBlended(target, *source, transform, sourceRect, clip, blend, smooth, *picture, GetValue());
}

// At progress 0.25 the mix handed over is 0.75, the reverse of what DrawImage passes. Without the
// inversion a filled node would start at the picture and fade back to its colour.
void CTransitEffect::Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width,
                          int32_t height, const CIntRect* clip, BlendMode blend) {
  const CImage32* picture = GetHeldPicture();
  if (!picture) return;
  // The colour routine counts its mix from the picture's side.
  CrossFadeColorBlended(target, color, transform, width, height, clip, blend, *picture, 1.0 - GetValue());
}

CUniversalTransitEffect::CUniversalTransitEffect(uint32_t time, const CFilePath& mask, int32_t fade, double begin,
                                                 double end, EasingFunction curve)
    : CPictureTransitEffect(time, mask, begin, end, curve, kUniversalCode, kLineUniversalRange, kLineUniversalLoad),
      m_fade(fade) {
  // Checked after the base has accepted begin and end, and before the mask is loaded, so bad
  // settings are reported without reading a file.
  if (fade < 1 || fade > 255) RaiseScriptInternalError(kUniversalCode, kLineUniversalFade);
}

void CUniversalTransitEffect::DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                                        const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                                        uint32_t /*tint*/) {
  const CImage32* mask = GetHeldPicture();
  if (!mask || !source) return;
  RuleTransitionBlended(target, *source, transform, sourceRect, clip, blend, smooth, *mask, m_fade, GetValue());
}

// Unlike CTransitEffect::Fill, the progress goes in as it stands, the same way round as in
// DrawImage.
void CUniversalTransitEffect::Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width,
                                   int32_t height, const CIntRect* clip, BlendMode blend) {
  const CImage32* mask = GetHeldPicture();
  if (!mask) return;
  RuleTransitionColorBlended(target, color, transform, width, height, clip, blend, *mask, m_fade, GetValue());
}

}  // namespace kvq
