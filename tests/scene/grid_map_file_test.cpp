// The map files of the grid warp: what a good map gives, and the "Sintax Error" of each fault,
// huge and overlong grids among them (refused before anything is allocated).
#include "scene/grid_map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// Feeds map texts to ParseGridMap by pointer and length and checks either the grid it fills or the
// error it raises. A good map yields its columns, its rows and the points in reading order. A
// fault must throw, show exactly one recorded message box and leave the point list empty. The
// largest permitted width is tried last.
void Parse(const std::string& text, CGridMap& map) { ParseGridMap(text.data(), static_cast<int>(text.size()), map); }

TEST(GridMapFile, PointsAreReadRowByRowBetweenBlanksAndComments) {
  CGridMap map;
  Parse("/* a bend */ map 3 ,2\r\n{ (0,0) ( -4 , +5 )(1,2)// end of row 0\r\n(7,-8) (0,0) (2147483647,-2147483648) }"
        "\r\n// nothing more\r\n",
        map);
  EXPECT_EQ(map.columns, 3);
  EXPECT_EQ(map.rows, 2);
  // 2147483648 does not fit an int, so the lowest value is written as a subtraction of two numbers
  // that do.
  const std::vector<CIntPoint> expected = {{0, 0}, {-4, 5}, {1, 2}, {7, -8}, {0, 0}, {2147483647, -2147483647 - 1}};
  ASSERT_EQ(map.points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(map.points[i].x, expected[i].x) << i;
    EXPECT_EQ(map.points[i].y, expected[i].y) << i;
  }
}

TEST(GridMapFile, EachFaultIsASyntaxErrorOfTheMapReader) {
  struct Fault {
    const char* name;
    const char* text;
    bool ownReport;  // reported by the map reader (else by the integer reader)
  };
  // In the wrapped product, 65536 times 65536 is 2^32, which becomes 0 in 32 bits and would pass a
  // limit on the product alone. The 40 by 40 map claims 1600 points in a text that holds four.
  const Fault faults[] = {
      {"no word", "3, 2 { }", true},
      {"other word", "mop 2, 2 { (0,0) (0,0) (0,0) (0,0) }", true},
      {"no comma", "map 2 2 { (0,0) (0,0) (0,0) (0,0) }", true},
      {"one column", "map 1, 2 { (0,0) (0,0) }", true},
      {"one row", "map 2, 1 { (0,0) (0,0) }", true},
      {"negative side", "map -2, 2 { }", true},
      {"huge grid", "map 100000, 100000 {", true},
      {"wrapped product", "map 65536, 65536 { (0,0) (0,0) (0,0) (0,0) }", true},
      {"more points than text", "map 40, 40 { (0,0) (0,0) (0,0) (0,0) }", true},
      {"no brace", "map 2, 2 (0,0) (0,0) (0,0) (0,0) }", true},
      {"no open parenthesis", "map 2, 2 { (0,0) 0,0) (0,0) (0,0) }", true},
      {"no comma in point", "map 2, 2 { (0,0) (0 0) (0,0) (0,0) }", true},
      {"no close parenthesis", "map 2, 2 { (0,0) (0,0 (0,0) (0,0) }", true},
      {"too few points", "map 2, 2 { (0,0) (0,0) (0,0) }", true},
      {"no closing brace", "map 2, 2 { (0,0) (0,0) (0,0) (0,0) (0,0) }", true},
      {"text after the map", "map 2, 2 { (0,0) (0,0) (0,0) (0,0) } x", true},
      {"truncated", "map 2, 2 { (0,0) (0,", false},
      {"not a number", "map 2, 2 { (0,0) (a,0) (0,0) (0,0) }", false},
  };
  for (const Fault& fault : faults) {
    // A fresh recorder for each fault keeps the count of one from including earlier reports.
    CRecordedMessageBoxes boxes;
    CGridMap map;
    EXPECT_THROW(Parse(fault.text, map), CException_Internal) << fault.name;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << fault.name;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error") << fault.name;
    if (fault.ownReport) {
      EXPECT_NE(boxes.GetBoxes()[0].text.find("-20174-"), std::string::npos) << fault.name;
    }
    // Several faults come after good points, so points already read must not remain in the
    // caller's map.
    EXPECT_TRUE(map.points.empty()) << fault.name;
  }
}

TEST(GridMapFile, TheLargestSidesAreTaken) {
  std::string text = "map " + std::to_string(kMaxGridMapSide) + ", 2 {";
  // Two rows need twice the side in points, and each is written out so that the text is long
  // enough for the size it claims.
  for (int32_t i = 0; i < 2 * kMaxGridMapSide; ++i) text += "(0,1)";
  text += "}";
  CGridMap map;
  Parse(text, map);
  EXPECT_EQ(map.points.size(), static_cast<size_t>(2 * kMaxGridMapSide));
  EXPECT_EQ(map.points.back().y, 1);
}

}  // namespace
}  // namespace kvq
