#include "scene/origin_action.h"

#include <array>

#include "foundation/error_box.h"
#include "scene/node_base.h"
#include "scene/target_check.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kOriginActionFile = 20206;

// The words of one axis, in the order centre, near edge, far edge, keep, even centre, and the
// report lines of that axis.
struct Axis {
  std::array<const char*, 5> words;
  int checkWordLine;
  int checkTypeLine;
  int applyWordLine;
  int applyTypeLine;
};
constexpr Axis kHorizontal{{"Center", "Left", "Right", "Intact", "EvenCenter"}, 118, 122, 50, 56};
constexpr Axis kVertical{{"Middle", "Top", "Bottom", "Intact", "EvenMiddle"}, 141, 145, 83, 89};

enum Word : int { kCentre, kNear, kFar, kKeep, kEvenCentre, kNoWord };

Word FindWord(const std::string& text, const Axis& axis) {
  for (size_t i = 0; i < axis.words.size(); ++i) {
    if (text == axis.words[i]) return static_cast<Word>(i);
  }
  return kNoWord;
}

// The origin on one axis of a node of that size whose origin is current there.
double AxisOrigin(const CVariant& value, int32_t size, double current, const Axis& axis) {
  switch (value.GetKind()) {
    case kKindInt:
      return value.GetInt();
    case kKindFloat:
      return value.GetDouble();
    case kKindPercent:
      return value.GetDouble() * size * 0.01;
    case kKindString:
      switch (FindWord(value.GetString(), axis)) {
        case kCentre: return size * 0.5;
        case kNear: return 0.0;
        case kFar: return size == 0 ? 0.0 : size - 1.0;
        case kKeep: return current;
        case kEvenCentre: return size / 2;
        case kNoWord: break;
      }
      RaiseFatalInternalError(kOriginActionFile, axis.applyWordLine);
    default: RaiseFatalInternalError(kOriginActionFile, axis.applyTypeLine);
  }
}

void CheckAxis(const CVariant& value, const Axis& axis) {
  CheckNumberOrWord(value, [&axis](const std::string& word) { return FindWord(word, axis) != kNoWord; },
                    {kOriginActionFile, axis.checkWordLine, axis.checkTypeLine});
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
