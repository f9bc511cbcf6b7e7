/*
 * Draws a contact sheet of the balloon shapes and writes it as a PNG. For each registered code it
 * puts a label above two pictures side by side, the balloon without and with its tail.
 * BalloonSheetCell alone decides the places, so labels and balloons stay aligned. Each balloon
 * starts from the same seed, so its look does not depend on the order of drawing.
 */
#include "tools/balloon_sheet/balloon_sheet.h"

#include <map>

#include "foundation/mersenne_twister.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "script/values/command_value.h"
#include "text/balloon_painter.h"
#include "text/balloon_shape_builder.h"
#include "text/balloon_shape_table.h"
#include "text/font_state.h"
#include "tools/text_sheet/text_sheet.h"
#include "tools/tool_arguments.h"

namespace kvq {

namespace {

constexpr int32_t kColumns = 4;
constexpr int32_t kCellWidth = 200;
constexpr int32_t kLabelHeight = 18;
constexpr int32_t kBalloonWidth = 96;
constexpr int32_t kBalloonHeight = 84;
// 18 for the label, 84 for the balloon and 8 of gap make rows of 110.
constexpr int32_t kRowHeight = kLabelHeight + kBalloonHeight + 8;
constexpr int32_t kMargin = 4;
constexpr uint32_t kSeed = 1;
constexpr int32_t kTailAngle = 250;  // down and a little to the left
constexpr BalloonColors kColors{0xF5FFFFFF, 0xFF203050};

// One name of each code; "Urchin" is registered twice under the same code.
std::map<int32_t, std::string> NamesByCode() {
  // The map sorts by code, and emplace keeps the first name met for a code, so a second name adds
  // no second drawing.
  std::map<int32_t, std::string> names;
  for (const auto& [name, code] : CBalloonShapeTable::Get().GetNames()) names.emplace(code, name);
  return names;
}

void DrawLabel(CImage32& sheet, int32_t code, const std::string& name) {
  CFontState state;
  state.face = std::string(1, 'G');  // the system's Gothic face
  state.size = 12;
  state.color = 0xFF202020;
  const CIntRect cell = BalloonSheetCell(code, false);
  DrawTextRun(sheet, cell.left, cell.top - kLabelHeight + 2, std::to_string(code) + "  " + name, state, 0, true);
}

// The balloon as a balloon node renders it: the outline from the seeded generator, then the
// painting, which goes on drawing from the same generator.
void DrawBalloon(CImage32& sheet, int32_t code, const std::string& name, bool tail) {
  // One generator has to serve both the builder and the painter; a fresh one for the painter would
  // repeat the numbers the outline has already used.
  CMersenneTwister random;
  random.Seed(kSeed);
  const BalloonShape shape = BuildBalloonShape({.code = code,
                                                .width = kBalloonWidth,
                                                .height = kBalloonHeight,
                                                .tail = tail,
                                                .tailAngle = kTailAngle,
                                                .scriptVersion = 500,
                                                .rimEffect = kBalloonRimVivide},
                                               CCommandValue(name), random);
  CImage32 picture;
  // Starts from zero pixels so that the sheet's paper stays visible around the balloon. If the
  // picture cannot be created, this balloon is left out and the sheet goes on.
  if (picture.CreateFilled(kBalloonWidth, kBalloonHeight, 0) != 0) return;
  picture.SetHasAlpha(true);
  CBalloonPainter(picture, shape, random).Paint(code, kBalloonRimVivide, kColors);
  const CIntRect cell = BalloonSheetCell(code, tail);
  BlitNormalAlpha(sheet, cell.left, cell.top, picture, nullptr, nullptr);
}

}  // namespace

CIntRect BalloonSheetCell(int32_t code, bool tail) {
  // Codes count from 1. Code 6 has index 5, so column 1 and row 1: left is 204 and top 132, and
  // the tailed balloon starts 96 further right at 300.
  const int32_t index = code - 1;
  const int32_t left = (index % kColumns) * kCellWidth + kMargin + (tail ? kBalloonWidth : 0);
  const int32_t top = (index / kColumns) * kRowHeight + kMargin + kLabelHeight;
  return {left, top, left + kBalloonWidth, top + kBalloonHeight};
}

bool DrawBalloonSheet(CImage32& sheet) {
  // Rounds up so that a partly filled last row still gets its height: 13 shapes in 4 columns would
  // need 4 rows.
  const int32_t rows = (kBalloonSheetShapes + kColumns - 1) / kColumns;
  if (sheet.CreateFilled(kColumns * kCellWidth, rows * kRowHeight + kMargin, kBalloonSheetPaper) != 0) return false;
  for (const auto& [code, name] : NamesByCode()) {
    DrawLabel(sheet, code, name);
    DrawBalloon(sheet, code, name, false);
    DrawBalloon(sheet, code, name, true);
  }
  return true;
}

int RunBalloonSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // An answer here is the exit code and ends the run, so args[0] is read only after the arguments
  // have been checked.
  if (const auto exit = CheckOneOutputArgument(args, "balloon_sheet OUT.png", out, err)) return *exit;
  CImage32 sheet;
  if (!DrawBalloonSheet(sheet)) {
    err << "balloon_sheet: cannot make the picture\n";
    return 1;
  }
  return WritePngOutput(sheet, args[0], "balloon_sheet", err);
}

}  // namespace kvq
