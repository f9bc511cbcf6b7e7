/*
 * Checks script targets and turns them into numbers, choosing by the kind of the value.
 * CheckNumberOrWord raises syntax errors for bad targets, while the two readers raise internal
 * errors for whatever they cannot read. Each error takes its file code and line from the caller's
 * CTargetRefusals, with one line for a bad word and another for a bad kind.
 */
#include "scene/target_check.h"

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Must not return: the string case of CheckNumberOrWord would otherwise fall through into the
// default case.
[[noreturn]] void RefuseTarget(const CTargetRefusals& refusals, int line, const std::string& detail) {
  if (detail.empty()) RaiseScriptSyntaxError(refusals.fileCode, line);
  RaiseScriptSyntaxError(refusals.fileCode, line, detail);
}

}  // namespace

void CheckNumberOrWord(const CVariant& value, const std::function<bool(const std::string&)>& isWord,
                       const CTargetRefusals& refusals) {
  switch (value.GetKind()) {
    case kKindInt:
    case kKindFloat:
    case kKindPercent:
      return;
    case kKindString: {
      const std::string& word = value.GetString();
      if (isWord(word)) return;
      // wordDetail may be empty but not null, since its first character is read here.
      const std::string what = *refusals.wordDetail ? QuoteForDetail(word) + refusals.wordDetail : std::string();
      RefuseTarget(refusals, refusals.wordLine, what);
    }
    default: RefuseTarget(refusals, refusals.typeLine, refusals.typeDetail);
  }
}

double NumberOrIntactEnd(const CVariant& target, double start, bool relative, const CTargetScale& scale,
                         const CTargetRefusals& refusals) {
  const double base = relative ? start : 0.0;
  switch (target.GetKind()) {
    case kKindInt:
      // A number kind that the scale does not take leaves the switch and is reported as a wrong
      // kind.
      if (!scale.takesNumbers) break;
      return base + target.GetInt();
    case kKindFloat:
      if (!scale.takesNumbers) break;
      return base + target.GetDouble();
    case kKindPercent:
      if (!scale.takesPercents) break;
      // With perPercent 0.01, a relative 50 % from a start of 1 ends at 1.5.
      return base + target.GetDouble() * scale.perPercent;
    case kKindString:
      if (!IsIntact(target.GetString())) RaiseScriptInternalError(refusals.fileCode, refusals.wordLine);
      // Returns start itself, not base plus start, so "Intact" means the same whether or not the
      // target is relative.
      return start;
    default:
      break;
  }
  RaiseScriptInternalError(refusals.fileCode, refusals.typeLine);
}

double PlaceOnAxis(const CVariant& value, double low, double high, std::initializer_list<CAxisWord> words,
                   const CTargetRefusals& refusals) {
  switch (value.GetKind()) {
    case kKindInt:
      return value.GetInt();
    case kKindFloat:
      return value.GetDouble();
    case kKindPercent:
      // 25 % on an axis from 100 to 500 is 200. Nothing is clamped, so 150 % gives 700, beyond the
      // high end.
      return low + value.GetDouble() * (high - low) * 0.01;
    case kKindString:
      for (const CAxisWord& entry : words) {
        if (value.GetString() == entry.word) return entry.place;
      }
      RaiseFatalInternalError(refusals.fileCode, refusals.wordLine);
    default:
      RaiseFatalInternalError(refusals.fileCode, refusals.typeLine);
  }
}

}  // namespace kvq
