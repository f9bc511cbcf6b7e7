#include "scene/origin_action.h"

#include "foundation/error_box.h"
#include "scene/node_base.h"

namespace kvq {
namespace {

constexpr int kFileCode = 20206;

// The report lines of one axis.
struct AxisLines {
  int badWord;
  int badType;
};
constexpr AxisLines kHorizontalLines{50, 56};
constexpr AxisLines kVerticalLines{83, 89};

// The origin on one axis of a node of that size whose origin is current there.
double AxisOrigin(const CVariant& value, int32_t size, double current, const AxisLines& lines) {
  switch (value.GetKind()) {
    case kKindInt:
      return value.GetInt();
    case kKindFloat:
      return value.GetDouble();
    case kKindPercent:
      return value.GetDouble() * size * 0.01;
    case kKindString: {
      const std::string& word = value.GetString();
      if (word == "Center" || word == "Middle") return size * 0.5;
      if (word == "Left" || word == "Top") return 0.0;
      if (word == "Right" || word == "Bottom") return size == 0 ? 0.0 : size - 1.0;
      if (word == "Intact") return current;
      if (word == "EvenCenter" || word == "EvenMiddle") return size / 2;
      RaiseFatalError(kFileCode, lines.badWord, 0, "Internal Error", InternalErrorText());
    }
    default:
      RaiseFatalError(kFileCode, lines.badType, 0, "Internal Error", InternalErrorText());
  }
}

}  // namespace

COriginAction::COriginAction(const CVariant& horizontal, const CVariant& vertical, bool save)
    : m_horizontal(horizontal), m_vertical(vertical), m_save(save) {}

void COriginAction::Apply(CNodeBase& node) const {
  const CIntSize size = node.GetSize();
  const CDoublePoint old = node.GetOrigin();
  const double ox = AxisOrigin(m_horizontal, size.width, old.x, kHorizontalLines);
  const double oy = AxisOrigin(m_vertical, size.height, old.y, kVerticalLines);
  if (m_save) {
    const CDoublePoint at = node.GetPosition();
    node.SetPosition(at.x + ox - old.x, at.y + oy - old.y);
  }
  node.SetOrigin(ox, oy);
}

}  // namespace kvq
