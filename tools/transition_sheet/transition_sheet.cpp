/*
 * Draws every catalogue transition into one image and writes it as a PNG. RunTransitionSheet
 * checks the arguments, has MakeTransitionSheet fill the image, then saves it. The sheet is sized
 * and filled first, and each strip gets its checkerboard before its cells are drawn over it.
 * TransitionSheetStrip supplies both the sheet size and the strip positions, so the two agree.
 */
#include "tools/transition_sheet/transition_sheet.h"

#include <algorithm>

#include "foundation/runtime_random.h"
#include "graphics/image32.h"
#include "graphics/transition_catalogue.h"
#include "tools/tool_arguments.h"

namespace kvq {

namespace {

// The sample is drawn at (kMargin, kMargin) of its cell, so that what a
// distortion draws outside the area shows up to kMargin pixels far.
constexpr int32_t kSampleWidth = 96;
constexpr int32_t kSampleHeight = 72;
constexpr int32_t kMargin = 8;
constexpr int32_t kCellWidth = kSampleWidth + 2 * kMargin;
constexpr int32_t kCellHeight = kSampleHeight + 2 * kMargin;
constexpr int32_t kStripsPerRow = 4;
// The seed of the runtime's rand while the sheet is drawn.
constexpr uint32_t kSheetRandSeed = 1;
// Between strips, so that they can be told apart.
constexpr int32_t kGap = 6;
constexpr uint32_t kGapColour = 0xFF000000;

// Channels are not masked: a value above 255 would spill into the next channel.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000 | (r << 16) | (g << 8) | b; }

bool InMark(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Scales the mark with the shorter side: 96 by 72 gives a unit of 6, so the stem covers x 12 to
  // 17 and y 12 to 41.
  const int32_t unit = std::max(1, std::min(width, height) / 12);
  const int32_t left = 2 * unit, top = 2 * unit;
  const bool stem = x >= left && x < left + unit && y >= top && y < top + 5 * unit;
  const bool bar = x >= left && x < left + 3 * unit && y >= top && y < top + unit;
  const bool middle = x >= left && x < left + 2 * unit && y >= top + 2 * unit && y < top + 3 * unit;
  return stem || bar || middle;
}

void DrawCheckerboard(CImage32& sheet, const CIntRect& area) {
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* row = sheet.GetRow(y);
    for (int32_t x = area.left; x < area.right; ++x) row[x] = ((x / 4 + y / 4) % 2) != 0 ? 0xFF303030 : 0xFF202020;
  }
}

void DrawCell(CImage32& sheet, const CImage32& sample, const TransitionRoutine& routine, int32_t left, int32_t top,
              double progress) {
  // A fresh effect for each cell, so nothing held in it carries over from the previous one.
  CTransitionEffect effect;
  CTransformParams params(left + kMargin, top + kMargin, 1, 1, 1, 0);
  const CDrawTransform transform = params.GetDrawTransform();
  // The clip takes in the margins, while the transform starts inside them.
  const CIntRect clip{left, top, left + kCellWidth, top + kCellHeight};
  routine(effect, &sheet, &transform, &sample, nullptr, &clip, progress, kBlendNormal, 0, 0xFFFFFFFF, 255);
}

}  // namespace

void MakeTransitionSample(CImage32& picture, int32_t width, int32_t height) {
  picture.Create(width, height);
  picture.SetHasAlpha(false);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* row = picture.GetRow(y);
    for (int32_t x = 0; x < width; ++x) {
      // Integer division keeps red and green between 40 and 239, and blue never leaves 40 to 200,
      // so Rgb's range holds.
      uint32_t colour = Rgb(40 + 200 * x / width, 40 + 200 * y / height, 200 - 160 * (x + y) / (width + height));
      // Later tests win: the frame covers the grid, and the mark covers both.
      if (x % 8 == 0 || y % 8 == 0) colour = Rgb(230, 230, 230);
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) colour = Rgb(255, 255, 0);
      if (InMark(x, y, width, height)) colour = Rgb(255, 0, 0);
      row[x] = colour;
    }
  }
}

// With 4 progresses a strip is 448 wide, so index 5 lands in column 1 of row 1, at left 454 and
// top 94.
CIntRect TransitionSheetStrip(size_t index, size_t progressCount) {
  const int32_t stripWidth = kCellWidth * static_cast<int32_t>(progressCount);
  const int32_t left = static_cast<int32_t>(index % kStripsPerRow) * (stripWidth + kGap);
  const int32_t top = static_cast<int32_t>(index / kStripsPerRow) * (kCellHeight + kGap);
  return {left, top, left + stripWidth, top + kCellHeight};
}

std::vector<double> TransitionSheetProgresses() { return {0.25, 0.5, 0.75, 1.0}; }

void MakeTransitionSheet(CImage32& sheet, const std::vector<double>& progresses) {
  const auto routines = GetTransitionRoutines();
  // Rounds up to the last slot of the last row, so that a part-filled row still gets full width: 5
  // routines give index 7.
  const CIntRect last = TransitionSheetStrip(kStripsPerRow * ((routines.size() - 1) / kStripsPerRow + 1) - 1,
                                             progresses.size());
  sheet.Create(last.right + kGap, last.bottom + kGap);
  sheet.Fill(kGapColour, nullptr);
  CImage32 sample;
  MakeTransitionSample(sample, kSampleWidth, kSampleHeight);
  // Seeded once for the whole sheet, so a random transition's look also depends on the rand calls
  // made before it.
  srand(kSheetRandSeed);
  for (size_t i = 0; i < routines.size(); ++i) {
    const CIntRect strip = TransitionSheetStrip(i, progresses.size());
    DrawCheckerboard(sheet, strip);
    for (size_t k = 0; k < progresses.size(); ++k) {
      DrawCell(sheet, sample, routines[i], strip.left + static_cast<int32_t>(k) * kCellWidth, strip.top,
               progresses[k]);
    }
  }
}

int RunTransitionSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Tests whether a code is present, not its value, so a code of 0 ends the run too.
  if (const auto exit = CheckOneOutputArgument(args, "transition_sheet OUT.png", out, err)) return *exit;
  CImage32 sheet;
  MakeTransitionSheet(sheet, TransitionSheetProgresses());
  if (const int written = WritePngOutput(sheet, args[0], "transition_sheet", err)) return written;
  out << "transition_sheet: " << GetTransitionRoutines().size() << " transitions written to " << args[0] << "\n";
  return 0;
}

}  // namespace kvq
