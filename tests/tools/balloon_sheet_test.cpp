// The balloon sheet (tools/balloon_sheet) as the tool writes it, compared cell by cell with the
// stored checksums of a sheet reviewed by eye. A cell's checksum is how much its balloon
// differs from the paper, in all and weighted by column and by row, so that a changed outline
// shows as the shape whose cell changed, while the last bits of sines and cosines, which may
// differ between processors, stay within the tolerance. The labels are left out: their pixels
// belong to the system's fonts. KVQ_UPDATE_GOLDEN=1 stores the checksums anew.
#include "tests/support/source_paths.h"
#include "tools/balloon_sheet/balloon_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

const std::string kSumPath = std::string(test::GoldenDir()) + "/balloon_sheet.sum";

struct CellSum {
  double ink = 0;    // sum of the channel differences from the paper
  double inkX = 0;   // the same weighted by the column in the cell
  double inkY = 0;   // and by the row
};

CellSum SumOfCell(const CImage32& sheet, const CIntRect& cell) {
  CellSum sum;
  for (int32_t y = cell.top; y < cell.bottom; ++y) {
    for (int32_t x = cell.left; x < cell.right; ++x) {
      const uint32_t pixel = sheet.GetPixel(x, y);
      double d = 0;
      for (const int shift : {0, 8, 16}) {
        d += std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kBalloonSheetPaper >> shift) & 0xFF));
      }
      sum.ink += d;
      sum.inkX += d * (x - cell.left);
      sum.inkY += d * (y - cell.top);
    }
  }
  return sum;
}

std::string CellName(int32_t code, bool tail) { return std::to_string(code) + (tail ? "/tail" : "/plain"); }

std::map<std::string, CellSum> ReadSums() {
  std::map<std::string, CellSum> sums;
  std::ifstream file(kSumPath);
  std::string name;
  CellSum sum;
  while (file >> name >> sum.ink >> sum.inkX >> sum.inkY) sums[name] = sum;
  return sums;
}

// Within 24 whole pixels of difference, or half a percent of the balloon's ink, whichever is
// larger; the weighted sums by as much times the cell's extent.
void ExpectNear(const std::string& name, const CellSum& stored, const CellSum& now, const CIntRect& cell) {
  const double allowed = std::max(24.0 * 3 * 255, stored.ink * 0.005);
  EXPECT_NEAR(now.ink, stored.ink, allowed) << name;
  EXPECT_NEAR(now.inkX, stored.inkX, allowed * cell.Width()) << name;
  EXPECT_NEAR(now.inkY, stored.inkY, allowed * cell.Height()) << name;
}

TEST(BalloonSheetTest, EveryShapesCellMatchesItsStoredChecksum) {
  CTempGameFolder folder;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunBalloonSheet({folder.GetPath() + "sheet.png"}, out, err), 0) << err.str();
  CImage32 sheet;
  ASSERT_EQ(DecodePng(sheet, folder.ReadFile("sheet.png")), kPngOk);
  ASSERT_EQ(sheet.GetWidth(), 800);

  const std::map<std::string, CellSum> stored = ReadSums();
  std::ostringstream written;
  written.precision(17);
  for (int32_t code = 1; code <= kBalloonSheetShapes; ++code) {
    for (const bool tail : {false, true}) {
      const CIntRect cell = BalloonSheetCell(code, tail);
      ASSERT_LE(cell.bottom, sheet.GetHeight());
      const CellSum now = SumOfCell(sheet, cell);
      const std::string name = CellName(code, tail);
      written << name << " " << now.ink << " " << now.inkX << " " << now.inkY << "\n";
      if (test::IsUpdatingGoldenPictures()) continue;
      ASSERT_TRUE(stored.count(name)) << name << " has no stored checksum";
      ExpectNear(name, stored.at(name), now, cell);
    }
  }
  if (test::IsUpdatingGoldenPictures()) {
    std::ofstream(kSumPath) << written.str();
    GTEST_SKIP() << "stored the sheet's checksums; look at the sheet (build/tools/balloon_sheet OUT.png)";
  }
  EXPECT_EQ(SumOfCell(sheet, BalloonSheetCell(1, false)).ink, 0) << "the shape None draws nothing";
}

}  // namespace
}  // namespace kvq
