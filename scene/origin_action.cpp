#include "scene/origin_action.h"

#include <array>

#include "scene/node_base.h"
#include "scene/target_check.h"

namespace kvq {
namespace {

constexpr int kOriginActionFile = 20206;

// The words of one axis, in the order centre, near edge, far edge, keep, even centre, and the
// refusals of its check and of its use.
struct Axis {
  std::array<const char*, 5> words;
  CTargetRefusals check;
  CTargetRefusals apply;
};
constexpr Axis kHorizontal{
    {"Center", "Left", "Right", "Intact", "EvenCenter"}, {kOriginActionFile, 118, 122}, {kOriginActionFile, 50, 56}};
constexpr Axis kVertical{
    {"Middle", "Top", "Bottom", "Intact", "EvenMiddle"}, {kOriginActionFile, 141, 145}, {kOriginActionFile, 83, 89}};

bool IsAxisWord(const std::string& text, const Axis& axis) {
  for (const char* word : axis.words) {
    if (text == word) return true;
  }
  return false;
}

// The origin on one axis of a node of that size whose origin is current there.
double AxisOrigin(const CVariant& value, int32_t size, double current, const Axis& axis) {
  const double far = size == 0 ? 0.0 : size - 1.0;
  return PlaceOnAxis(value, 0.0, size,
                     {{axis.words[0], size * 0.5},
                      {axis.words[1], 0.0},
                      {axis.words[2], far},
                      {axis.words[3], current},
                      {axis.words[4], static_cast<double>(size / 2)}},
                     axis.apply);
}

void CheckAxis(const CVariant& value, const Axis& axis) {
  CheckNumberOrWord(value, [&axis](const std::string& word) { return IsAxisWord(word, axis); }, axis.check);
}

}  // namespace

COriginAction::COriginAction(const CVariant& horizontal, const CVariant& vertical, bool save)
    : m_horizontal(horizontal), m_vertical(vertical), m_save(save) {}

void COriginAction::CheckX(const CVariant& value) { CheckAxis(value, kHorizontal); }

void COriginAction::CheckY(const CVariant& value) { CheckAxis(value, kVertical); }

void COriginAction::Apply(CNodeBase& node) const {
  const CIntSize size = node.GetSize();
  const CDoublePoint old = node.GetOrigin();
  const double ox = AxisOrigin(m_horizontal, size.width, old.x, kHorizontal);
  const double oy = AxisOrigin(m_vertical, size.height, old.y, kVertical);
  if (m_save) {
    const CDoublePoint at = node.GetPosition();
    node.SetPosition(at.x + ox - old.x, at.y + oy - old.y);
  }
  node.SetOrigin(ox, oy);
}

}  // namespace kvq
