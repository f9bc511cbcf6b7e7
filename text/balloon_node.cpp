/*
 * Lays out a speech balloon around its text, or the text inside a given size, then draws the
 * outline into a picture that is kept until Finalize. LoadResources runs Layout before Render:
 * Layout fixes the shape code, the seed, the text child and the size, and Render reads them. One
 * generator, seeded in Layout, serves first the outline builder and then the painter, so the order
 * of their draws decides the picture. Drawing and the draw box call Render themselves when the
 * picture is not there yet.
 */
#include "text/balloon_node.h"

#include <algorithm>
#include <cmath>

#include "foundation/cpu_info.h"
#include "foundation/curves.h"
#include "foundation/error_box.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_object.h"
#include "text/balloon_painter.h"
#include "text/balloon_shape_table.h"

namespace kvq {

namespace {

constexpr int kNodeFileCode = 20009;
constexpr int kLineNegativeWidth = 39;
constexpr int kLineNegativeHeight = 40;
constexpr int kLinePicture = 660;
constexpr int kLayoutFileCode = 20011;
constexpr int kLineShapeClass = 228;
constexpr int kLineAreaOld = 271;
constexpr int kLineAreaNew = 302;
constexpr int kLineSizeClass = 351;

constexpr int32_t kTailMargin = 18;
constexpr int32_t kOldVersion = 100;
constexpr int32_t kNoneShape = 1;
constexpr double kRootTwo = 1.41421356;
constexpr double kHalfRootTwo = 0.707106782;
constexpr double kQuarterRootTwo = 0.353553391;
constexpr int32_t kSeedRange = 1000;
const char* const kTextChild = "Text";

// Negative padding can bring the sum below zero, which ends as size 0.
int32_t Clamped(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

int32_t Truncated(double v) {
  return std::max(TruncToInt(v), 0);
}

// The balloon's size along one axis and where its text starts on it.
struct AxisFit {
  int32_t size;
  int32_t textStart;
};

// An automatic size wraps the text in the space before and after it; a given
// size centres the text.
AxisFit FitAxis(bool automatic, int32_t given, int32_t text, int64_t before, int64_t after) {
  // With 42 before, 42 after and a text of 100, the automatic size is 184 and the text starts at
  // 42. A given size ignores both spaces: 200 with a text of 101 starts at 100 - 50 = 50, and a
  // text wider than the balloon gets a negative start and hangs over on both sides.
  if (automatic) return {Clamped(before + after + text), static_cast<int32_t>(before)};
  return {given, given / 2 - text / 2};
}

}  // namespace

CBalloonNode::CBalloonNode(const BalloonSettings& settings)
    : CTextSurfaceNodeBase(0, 0, settings.z, settings.blend, settings.sampling),
      m_settings(settings),
      m_textTemplate(0, 0, 0, 0, 0, settings.text) {
  if (settings.width < 0) RaiseFatalInternalError(kNodeFileCode, kLineNegativeWidth);
  if (settings.height < 0) RaiseFatalInternalError(kNodeFileCode, kLineNegativeHeight);
}

// As m_laidOut starts false here, a clone runs its own layout when it starts. Without a given seed
// it takes a new one, so a random outline can differ from the source's.
CBalloonNode::CBalloonNode(const CBalloonNode& other)
    : CTextSurfaceNodeBase(other),
      m_settings(other.m_settings),
      m_autoWidth(other.m_autoWidth),
      m_autoHeight(other.m_autoHeight),
      m_fitText(other.m_fitText),
      m_textTemplate(other.m_textTemplate),
      m_padding(other.m_padding) {}

CBalloonNode::~CBalloonNode() {
  m_drawEffect.Drop(*this);
}

void CBalloonNode::SetAutoSize(bool width, bool height) {
  m_autoWidth = width;
  m_autoHeight = height;
}

void CBalloonNode::SetPadding(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The fields of BalloonPadding run left, right, top, bottom, unlike the parameters.
  m_padding = {left, right, top, bottom};
}

CTextNode* CBalloonNode::FindTextChild() const {
  CNodeBase* child = const_cast<CBalloonNode*>(this)->FindChildByPath(kTextChild);
  // The kind check makes the cast below valid when a child of another kind bears the name.
  if (child == nullptr || child->GetKind() != kNodeKindText) return nullptr;
  return static_cast<CTextNode*>(child);
}

// Needs the shape code that Layout sets; the code 0 from before layout is an internal error. Codes
// 52 and 87 to 89 are the ones whose class depends on the script version.
int32_t CBalloonNode::ShapeClass() const {
  const int32_t code = m_shapeCode;
  if (code < CBalloonShapeTable::kFirstCode || code > CBalloonShapeTable::kLastCode) {
    RaiseFatalInternalError(kLayoutFileCode, kLineShapeClass);
  }
  switch (code) {
    case 1:
      return 1;
    case 7: case 8: case 9: case 12: case 13: case 14: case 16: case 17: case 18: case 20: case 22: case 24:
    case 30: case 32: case 34: case 38: case 39: case 43: case 44: case 46: case 48: case 65: case 67: case 69:
    case 73: case 75: case 77: case 79: case 81: case 83: case 85:
      return 2;
    case 51: case 91:
      return 4;
    case 52: case 87: case 88: case 89:
      return GetScriptVersion() == kOldVersion ? 3 : 4;
    case 53:
      return 5;
    default:
      return 3;
  }
}

// Grows the text's size to the balloon's by shape class and centres the text in the growth. In
// class 3 a text width of 100 gives 141, plus 52 is 193, so each margin is 93 / 2 = 46. With no
// further padding an automatic width is then 46 + 100 + 46 = 192, one less than 193 because the
// halves are cut.
void CBalloonNode::SizeForText(int32_t tw, int32_t th, int32_t& textX, int32_t& textY) {
  const int32_t shapeClass = ShapeClass();
  int64_t w = tw;
  int64_t h = th;
  // An ellipse whose axes are root two times the sides of a box passes through the box's corners.
  // Classes 3 to 5 use this factor, 4 and 5 after widening the text by 64 or 24.
  switch (shapeClass) {
    case 1: break;
    case 2: w += 32; h += 32; break;
    case 3: w = static_cast<int64_t>(tw * kRootTwo); h = static_cast<int64_t>(th * kRootTwo); break;
    case 4: w = static_cast<int64_t>((tw + 64) * kRootTwo); h = static_cast<int64_t>((th + 64) * kRootTwo); break;
    case 5: w = static_cast<int64_t>((tw + 24) * kRootTwo); h = static_cast<int64_t>((th + 24) * kRootTwo); break;
    default: RaiseFatalInternalError(kLayoutFileCode, kLineSizeClass);
  }
  // Each side gets 18 + 8 = 26 pixels, whether or not the balloon has a tail; class 1 has no such
  // border.
  if (shapeClass != 1) {
    w += 2 * (kTailMargin + 8);
    h += 2 * (kTailMargin + 8);
  }
  const int64_t mx = (w - tw) / 2;
  const int64_t my = (h - th) / 2;
  BalloonPadding margins{static_cast<int32_t>(mx), static_cast<int32_t>(mx), static_cast<int32_t>(my),
                         static_cast<int32_t>(my)};
  // The table's extra may differ from side to side, so the text can end up off centre on an
  // automatic axis.
  if (const BalloonPadding* extra = CBalloonPaddingTable::Get().Find(m_shapeCode)) {
    margins = {margins.left + extra->left, margins.right + extra->right, margins.top + extra->top,
               margins.bottom + extra->bottom};
  }
  // The sums are 64-bit so that large padding cannot overflow before FitAxis clamps the size.
  // Padding has no effect on an axis with a given size.
  const AxisFit across = FitAxis(m_autoWidth, m_settings.width, tw, int64_t{margins.left} + m_padding.left,
                                 int64_t{margins.right} + m_padding.right);
  const AxisFit down = FitAxis(m_autoHeight, m_settings.height, th, int64_t{margins.top} + m_padding.top,
                               int64_t{margins.bottom} + m_padding.bottom);
  m_width = across.size;
  textX = across.textStart;
  m_height = down.size;
  textY = down.textStart;
}

// The reverse of SizeForText: takes the balloon's size and answers the room left for text. For a
// width of 300 in class 3 that is 212 - 36 = 176, or 189 under script version 100. A balloon too
// small for its borders leaves 0.
void CBalloonNode::TextAreaForSize(int32_t w, int32_t h, int32_t& aw, int32_t& ah) {
  m_width = w;
  m_height = h;
  const int32_t shapeClass = ShapeClass();
  if (shapeClass == 1) {
    aw = w;
    ah = h;
    return;
  }
  // Version 100 has formulas of its own that return directly, so the tail margin at the end is not
  // taken off as well.
  if (GetScriptVersion() == kOldVersion) {
    switch (shapeClass) {
      case 2: aw = Truncated(w - 64.0); ah = Truncated(h - 64.0); return;
      case 3: case 5: aw = Truncated((w - 32.0) * kHalfRootTwo); ah = Truncated((h - 32.0) * kHalfRootTwo); return;
      case 4: aw = Truncated(w * kQuarterRootTwo); ah = Truncated(h * kQuarterRootTwo); return;
      default: RaiseFatalInternalError(kLayoutFileCode, kLineAreaOld);
    }
  }
  double fw = 0;
  double fh = 0;
  switch (shapeClass) {
    case 2: fw = w - 32.0; fh = h - 32.0; break;
    case 3: fw = w * kHalfRootTwo; fh = h * kHalfRootTwo; break;
    case 4: fw = w * kHalfRootTwo - 64; fh = h * kHalfRootTwo - 64; break;
    case 5: fw = w * kHalfRootTwo - 24; fh = h * kHalfRootTwo - 24; break;
    default: RaiseFatalInternalError(kLayoutFileCode, kLineAreaNew);
  }
  aw = Truncated(std::trunc(fw) - 2 * kTailMargin);
  ah = Truncated(std::trunc(fh) - 2 * kTailMargin);
}

CTextNode& CBalloonNode::AddTextChild() {
  std::unique_ptr<CNodeBase> clone = m_textTemplate.Clone();
  // The pointer is taken before the move, which leaves clone empty.
  CNodeBase* child = clone.get();
  AddChild(kTextChild, std::move(clone));
  return static_cast<CTextNode&>(*child);
}

// The shape code must be set before the text is measured, because both sizing methods ask for the
// shape class. In both branches the text is started before its size is read.
void CBalloonNode::Layout() {
  m_shapeCode = BalloonShapeCodeFromName(m_settings.shape.GetName());
  // Without a given seed the processor's time stamp picks one below 1000; it is kept so that
  // GetSeed can report it.
  m_seed = m_settings.seedGiven ? m_settings.seed : static_cast<int32_t>(ReadTimeStampCounter() % kSeedRange);
  m_random.Seed(static_cast<uint32_t>(m_seed));
  // Fitting needs both sizes given. One automatic axis is enough to turn it off, as that axis
  // takes its size from the text.
  const bool fitted = m_fitText && !m_autoWidth && !m_autoHeight;
  if (!fitted) {
    CTextNode& text = AddTextChild();
    text.SetFixedWidth(false);
    text.Start();
    const CIntSize size = text.GetSize();
    int32_t x = 0;
    int32_t y = 0;
    SizeForText(size.width, size.height, x, y);
    text.SetPosition(x, y);
    return;
  }
  int32_t aw = 0;
  int32_t ah = 0;
  TextAreaForSize(m_settings.width, m_settings.height, aw, ah);
  CTextNode& text = AddTextChild();
  text.SetBoxSize(aw, ah);
  text.SetFixedWidth(true);
  text.Start();
  const CIntSize size = text.GetSize();
  // The two roundings can differ by a pixel: a width of 100 with a text of 51 gives 50 - 25 = 25
  // in version 100, and 49 / 2 = 24 otherwise.
  if (GetScriptVersion() == kOldVersion) {
    text.SetPosition(m_width / 2 - size.width / 2, m_height / 2 - size.height / 2);
  } else {
    text.SetPosition((m_width - size.width) / 2, (m_height - size.height) / 2);
  }
}

void CBalloonNode::Render() {
  if (m_rendered) return;
  m_rendered = true;
  if (m_width < 1 || m_height < 1) return;
  // The outline is built before shape code 1 is sorted out, so m_shape is filled for hit tests
  // even when no picture is made.
  m_shape = BuildBalloonShape({.code = m_shapeCode,
                               .width = m_width,
                               .height = m_height,
                               .tail = m_settings.tail,
                               .tailAngle = m_settings.tailAngle,
                               .tailMargin = kTailMargin,
                               .scriptVersion = GetScriptVersion(),
                               .rimEffect = m_settings.rimEffect},
                              m_settings.shape, m_random);
  if (m_shapeCode == kNoneShape) {
    m_picture.Destroy();
    return;
  }
  // Filled with zero, the picture is fully transparent once it has alpha, and the painter adds to
  // that.
  const int result = m_picture.CreateFilled(m_width, m_height, 0);
  if (result != 0) {
    RaiseFatalError(kNodeFileCode, kLinePicture, static_cast<uint32_t>(result), "Graphic Error",
                    Utf8ToSjis("グラフィックス処理中に不正な処理を行いました"));
  }
  m_picture.SetHasAlpha(true);
  // The painter goes on with the generator where the outline builder stopped; swapping the two
  // would change the picture of a given seed.
  CBalloonPainter(m_picture, m_shape, m_random)
      .Paint(m_shapeCode, m_settings.rimEffect, {m_settings.bodyColor, m_settings.rimColor});
}

int CBalloonNode::LoadResources() {
  m_laidOut = true;
  // Layout has to come first: Render marks itself done even when it gives up on a size below 1,
  // and would not try again.
  Layout();
  Render();
  return 0;
}

void CBalloonNode::Start() {
  // A second layout would add another "Text" child, so resources loaded earlier are kept.
  if (!m_laidOut) LoadResources();
  CTextSurfaceNodeBase::Start();
}

void CBalloonNode::Finalize() {
  m_shape = BalloonShape{};
  m_picture.Destroy();
  // Cleared together with the picture, so that a later Render builds again instead of returning
  // with nothing to draw.
  m_rendered = false;
  m_drawEffect.Drop(*this);
  CTextSurfaceNodeBase::Finalize();
}

std::unique_ptr<CNodeBase> CBalloonNode::Clone() const {
  return std::make_unique<CBalloonNode>(*this);
}

void CBalloonNode::AttachAction(const CAction& action) {
  // The slot takes draw effects; an action of another kind goes on to the base class.
  if (m_drawEffect.AttachToNode(action, *this) == CDrawEffectSlot::kOtherKind) {
    CTextSurfaceNodeBase::AttachAction(action);
  }
}

CIntRect CBalloonNode::GetDrawRect() const {
  if (m_shapeCode == kNoneShape) return {};
  // The draw box is known only once the outline is built, hence the rendering inside a const
  // method.
  const_cast<CBalloonNode*>(this)->Render();
  // A polygon outline has a draw box of its own (some rims reach past the balloon); an effect
  // draws where it decides.
  if (!m_drawEffect && m_shape.regionKind == 1) return m_shape.drawBox;
  return m_drawEffect.GetDrawRect(GetSize());
}

// Answers by visibility alone, so a balloon without an outline picture can still count as having
// content.
bool CBalloonNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  return CombineLocalTransform(transform).IsVisible();
}

bool CBalloonNode::IsBusy(int type) const {
  return CTextSurfaceNodeBase::IsBusy(type) || m_drawEffect.IsBusy(type);
}

uint32_t CBalloonNode::GetRestTime(int type) const {
  return std::max(CTextSurfaceNodeBase::GetRestTime(type), m_drawEffect.GetRestTime(type));
}

// Tests the point in node coordinates. Forced and detailed tests ask the outline region, the
// others the ellipse or box of the node's size. It does not render, so nothing is hit until Render
// has left a region, whatever the mode.
bool CBalloonNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible() || !m_shape.nodeRegion) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible()) return false;
  combined.InverseTransformPoint(x, y);
  // Rounding down keeps -0.5 outside as -1, where a plain cast would make it 0 and a hit.
  const double px = std::floor(x);
  const double py = std::floor(y);
  if (forced || GetHitMode() == kHitDetail) {
    // The range test comes before the casts, because converting a double that does not fit an int
    // is undefined; a NaN fails it too.
    return std::fabs(px) < INT32_MAX && std::fabs(py) < INT32_MAX &&
           m_shape.nodeRegion->Contains(static_cast<int32_t>(px), static_cast<int32_t>(py));
  }
  switch (GetHitMode()) {
    case kHitEllipse:
      return EllipseContainsPoint(0.0, 0.0, m_width, m_height, px, py);
    case kHitRect:
      return 0 <= px && px < m_width && 0 <= py && py < m_height;
    default:
      return false;
  }
}

// The text child shows and starts typing, with the time already past.
void CBalloonNode::ShowText(int ms) {
  CTextNode* text = FindTextChild();
  // A text already showing is left alone, so its typing does not start over.
  if (text == nullptr || text->IsVisible()) return;
  text->SetVisible(true, false);
  text->Enter(ms);
  text->Update(0);
}

void CBalloonNode::Enter(int /*ms*/) {
  if (m_settings.textPlacement == kBalloonTextBefore) ShowText(0);
}

void CBalloonNode::EnterDone(int ms) {
  if (m_settings.textPlacement == kBalloonTextAfter) ShowText(ms);
}

void CBalloonNode::ExitDone() {
  // Hidden again under either placement, so that the next ShowText finds it hidden and can start
  // it.
  if (CTextNode* text = FindTextChild()) text->SetVisible(false, false);
}

void CBalloonNode::UpdateActions(int ms) {
  m_drawEffect.UpdateAndRedrawWhenGone(*this, ms);
  CTextSurfaceNodeBase::UpdateActions(ms);
}

void CBalloonNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_width < 1 || m_height < 1 || m_shapeCode == kNoneShape) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  // Builds the picture again if Finalize has released it.
  Render();
  if (!m_picture.IsValid()) return;
  m_drawEffect.DrawImage(target, m_picture, combined, nullptr, clip, static_cast<BlendMode>(GetBlend()), GetSampling(),
                         false, false, GetColor());
}

void CBalloonNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

}  // namespace kvq
