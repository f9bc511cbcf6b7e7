// The reading of a target when a timed change starts, and of a place on an axis.
#include <gtest/gtest.h>

#include "scene/target_check.h"
#include "script/values/variant.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

// The error number, the line reported for an unknown word and the line for a kind of value that
// isn't taken, as the refusal cases below show.
constexpr CTargetRefusals kRefusals{31000, 7, 9};
// Whether plain numbers are taken, whether percents are, and what one percent is worth. At 3.6 a
// hundred percent make a full turn of 360.
constexpr CTargetScale kNumbersAndTurns{true, true, 3.6};
constexpr CTargetScale kPercentsOnly{false, true, 0.01};
constexpr CTargetScale kNumbersOnly{true, false, 0.0};

struct EndCase {
  const char* name;
  CVariant target;
  // A relative target is added to the start; otherwise it is the end itself.
  bool relative;
  CTargetScale scale;
  double end;
};

TEST(TargetEndTest, NumbersPercentsAndIntactFromAStart) {
  const double start = 40.0;
  // From the start of 40, -90 relative gives -50, with no lower limit. 50 percent at 3.6 are 180,
  // and 25 percent at 0.01 add 0.25. "Intact" gives the start back, whether relative or not, and
  // needs no numbers to be allowed.
  const EndCase cases[] = {
      {"int", MakeIntVariant(90), false, kNumbersAndTurns, 90.0},
      {"int relative", MakeIntVariant(-90), true, kNumbersAndTurns, -50.0},
      {"real", MakeFloatVariant(12.5), false, kNumbersAndTurns, 12.5},
      {"real relative", MakeFloatVariant(12.5), true, kNumbersAndTurns, 52.5},
      {"percent of a turn", MakePercentVariant(50.0), false, kNumbersAndTurns, 180.0},
      {"percent relative", MakePercentVariant(25.0), true, kPercentsOnly, 40.25},
      {"intact", MakeStringVariant("Intact"), false, kPercentsOnly, 40.0},
      {"intact relative", MakeStringVariant("Intact"), true, kNumbersAndTurns, 40.0},
      {"number where percents are not taken", MakeIntVariant(3), true, kNumbersOnly, 43.0},
  };
  for (const EndCase& c : cases) {
    EXPECT_DOUBLE_EQ(NumberOrIntactEnd(c.target, start, c.relative, c.scale, kRefusals), c.end) << c.name;
  }
}

struct RefusalCase {
  const char* name;
  CVariant target;
  CTargetScale scale;
  int line;
};

TEST(TargetEndTest, RefusedTargetsAreInternalErrorsOfTheirLines) {
  const RefusalCase cases[] = {
      {"other word", MakeStringVariant("Half"), kNumbersAndTurns, 7},
      {"word in another case", MakeStringVariant("intact"), kPercentsOnly, 7},
      {"int where numbers are not taken", MakeIntVariant(1), kPercentsOnly, 9},
      {"real where numbers are not taken", MakeFloatVariant(0.5), kPercentsOnly, 9},
      {"percent where percents are not taken", MakePercentVariant(50.0), kNumbersOnly, 9},
      {"no value", CVariant(), kNumbersAndTurns, 9},
  };
  for (const RefusalCase& c : cases) {
    // The checks are made inside the helper, so the trace adds the case's name to a failure.
    SCOPED_TRACE(c.name);
    ExpectInternalError([&] { NumberOrIntactEnd(c.target, 0.0, false, c.scale, kRefusals); }, 31000, c.line);
  }
}

struct PlaceCase {
  const char* name;
  CVariant value;
  double place;
};

TEST(PlaceOnAxisTest, NumbersPercentsOfTheSpanAndWords) {
  // The axis runs from 10 to 30, so 25 percent are 10 + 0.25 * 20 = 15 and 150 percent are 40:
  // places past its ends aren't cut off. Numbers ignore the axis, and a word gives the place
  // listed for it.
  const PlaceCase cases[] = {
      {"int as it is", MakeIntVariant(-7), -7.0},
      {"real as it is", MakeFloatVariant(2.25), 2.25},
      {"percent from low", MakePercentVariant(25.0), 15.0},
      {"percent past the span", MakePercentVariant(150.0), 40.0},
      {"first word", MakeStringVariant("Low"), 10.0},
      {"second word", MakeStringVariant("Mid"), 20.5},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_DOUBLE_EQ(PlaceOnAxis(c.value, 10.0, 30.0, {{"Low", 10.0}, {"Mid", 20.5}}, kRefusals), c.place) << c.name;
  }
}

TEST(PlaceOnAxisTest, UnknownWordsAndKindsAreFatalInternalErrors) {
  const struct {
    const char* name;
    CVariant value;
    int line;
  } cases[] = {
      {"unknown word", MakeStringVariant("High"), 7},
      {"word in another case", MakeStringVariant("low"), 7},
      {"no value", CVariant(), 9},
  };
  // Words must match a listed one in exact case; otherwise they are refused with the word's line,
  // while a missing value gets the other line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInternalError([&] { PlaceOnAxis(c.value, 0.0, 1.0, {{"Low", 0.0}}, kRefusals); }, 31000, c.line);
  }
}

}  // namespace
}  // namespace kvq
