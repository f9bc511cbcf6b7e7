/*
 * Draws a page of text samples in the renderer's faces, modes and styles and writes it as a PNG
 * file. Each sample goes through DrawTextRun, which returns its length so that the caller can
 * place the next one. The row functions likewise take a starting y and pass on where the next
 * block begins. A raster font is first built, packed into a temporary game folder and registered
 * in the shared font table; the table and the font cache are cleared again after drawing.
 */
#include "tools/text_sheet/text_sheet.h"

#include <algorithm>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "foundation/shift_jis.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "platform/sjis_utf8.h"
#include "text/font_definitions.h"
#include "text/font_state.h"
#include "text/raster_font.h"
#include "text/text_renderer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/rastfont/rastfont.h"
#include "tools/tool_arguments.h"

namespace kvq {

// InstallDemoFont registers the font under this name and DrawRasterRows asks for it by the same
// name.
const char* const kSheetRasterFont = "Demo";

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 520;
constexpr int32_t kLabelWidth = 110;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr const char* kSample = "あア字 Ag";

using DrawCall = void (CTextRenderer::*)(CImage32&, const std::string&, const CIntRect&, const CFontState&,
                                         bool) const;
// Indexed by the mode from 0 to 2, so the order has to stay plain, 2x, 4x.
constexpr DrawCall kModes[] = {&CTextRenderer::DrawCharacter, &CTextRenderer::DrawCharacter2x,
                               &CTextRenderer::DrawCharacter4x};

}  // namespace

// Character by character into a transparent layer, then the layer onto the sheet.
int32_t DrawTextRun(CImage32& sheet, int32_t x, int32_t y, const std::string& utf8, const CFontState& state, int mode,
                    bool horizontal) {
  const CTextRenderer renderer(500);
  const std::string text = Utf8ToSjis(utf8);
  int32_t width = 0;
  int32_t height = 0;
  renderer.MeasureText(state, horizontal, text, width, height);
  CImage32 layer;
  // Four pixels are added each way to the measured size. If the layer cannot be made, the answer
  // is 0 and the caller's position does not advance by any text.
  if (!CImage32::IsCreatableSize(width + 4, height + 4) || layer.CreateFilled(width + 4, height + 4, 0) != 0) return 0;
  layer.SetHasAlpha(true);
  int32_t pen = 0;
  char character[3];
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    // Moves on by at least one byte, so the loop ends whatever ReadCharacter answers. The sample
    // text has 9 bytes in Shift-JIS, three characters of two bytes and three of one, and takes six
    // rounds.
    pos = std::max(pos + 1, ReadCharacter(text, pos, character));
    int32_t ox, oy, aw, ah, cw, ch, ascent, descent;
    renderer.GetCharMetrics(state, character, horizontal, ox, oy, aw, ah, cw, ch, ascent, descent);
    // The pen moves along x for horizontal text and along y for vertical text; the cell always
    // starts at 0 on the other axis.
    const CIntRect cell = horizontal ? CIntRect{pen, 0, pen + cw, ch} : CIntRect{0, pen, cw, pen + ch};
    (renderer.*kModes[mode])(layer, character, cell, state, horizontal);
    pen += horizontal ? cw : ch;
  }
  BlitNormalAlpha(sheet, x, y, layer, nullptr, nullptr);
  // The measured length without the four added pixels; spacing is left to the caller.
  return horizontal ? width : height;
}

namespace {

void Label(CImage32& sheet, int32_t y, const std::string& utf8) {
  CFontState state;
  state.face = "G";
  state.size = 12;
  state.color = 0xFF404040;
  DrawTextRun(sheet, 6, y, utf8, state, 0, true);
}

// At most one style is applied at a time. "plain" matches none of the names and keeps the state's
// defaults, while "rim" also replaces the text colour and adds a shadow.
CFontState Styled(const char* face, int32_t size, const char* style) {
  CFontState state;
  state.face = face;
  state.size = size;
  state.color = 0xFF202060;
  const std::string s = style;
  if (s == "rim") {
    state.color = 0xFFFFD040;
    state.rim = 0xFF303030;
    state.shadow = 0xC0000000;
  }
  state.bold = s == "bold";
  state.italic = s == "italic";
  state.under = s == "under";
  state.strike = s == "strike";
  return state;
}

constexpr const char* kStyles[] = {"plain", "rim", "bold", "italic", "under", "strike"};

// Two faces by three modes, each row the six styles.
int32_t DrawHorizontalRows(CImage32& sheet, int32_t y) {
  for (const char* face : {"G", "M"}) {
    for (int mode = 0; mode < 3; ++mode) {
      // Labels count the modes from 1, while DrawTextRun counts them from 0.
      Label(sheet, y + 4, std::string(face) + " mode " + std::to_string(mode + 1));
      int32_t x = kLabelWidth;
      for (const char* style : kStyles) x += DrawTextRun(sheet, x, y, kSample, Styled(face, 16, style), mode, true) + 8;
      y += 26;
    }
  }
  return y;
}

// Vertical columns: for each face, the three modes plain and with rim.
int32_t DrawVerticalRows(CImage32& sheet, int32_t y) {
  Label(sheet, y + 4, "vertical");
  int32_t x = kLabelWidth;
  int32_t longest = 0;
  for (const char* face : {"G", "M"}) {
    for (int mode = 0; mode < 3; ++mode) {
      for (const char* style : {"plain", "rim"}) {
        longest = std::max(longest, DrawTextRun(sheet, x, y, "縦書きの「例」、Ab。", Styled(face, 16, style), mode, false));
        x += 30;
      }
    }
    x += 20;
  }
  return y + longest + 10;
}

int32_t DrawRasterRows(CImage32& sheet, int32_t y) {
  for (int32_t size : {24, 12, 20}) {
    // Only 24 is called stored because InstallDemoFont builds 16 and 24, and 12 and 20 have to be
    // scaled from those. A change to either list of sizes affects this test.
    Label(sheet, y + 4, "raster " + std::to_string(size) + (size == 24 ? " stored" : " scaled"));
    int32_t x = kLabelWidth;
    for (int mode = 0; mode < 3; ++mode) {
      CFontState state = Styled(kSheetRasterFont, size, mode == 0 ? "plain" : "rim");
      x += DrawTextRun(sheet, x, y, "Raster あア字", state, mode, true) + 16;
    }
    y += size + 10;
  }
  return y;
}

// The demo's raster font at 16 and 24, in a game folder of the sheet's own.
void InstallDemoFont(const CTempGameFolder& folder) {
  CRasterFontSource font;
  font.depth = 4;
  for (uint32_t size : {16u, 24u}) {
    CRasterSizeSource source;
    source.size = size;
    source.groups = FaceMetricGroups("G", size);
    // The depth of 4 is the same as font.depth above; the two have to agree.
    for (uint16_t code : DemoRasterCharacters()) source.glyphs.push_back(RenderFaceGlyph("G", size, code, 4, false));
    font.sizes.push_back(source);
  }
  CPackInputFile file{"demo.rft", WriteRasterFont(font)};
  file.compress = false;
  folder.WriteFile("Font.dat", BuildPackArchive(kPackFormatV5, "Font.dat", {file}));
  // Forgets what was indexed earlier, so that the archive just written is the one looked up.
  ClearPackIndexCaches();
  auto& table = GetFontDefinitionTable();
  // The path names Font.dat by its folder part and the entry demo.rft within it.
  table.definitions[kSheetRasterFont] = CFontDefinition{1, CFilePath("Font\\demo.rft"), ""};
}

}  // namespace

bool DrawTextSheet(CImage32& sheet) {
  // Done before the folder and font are set up, so a failure here leaves nothing to undo.
  if (sheet.CreateFilled(kWidth, kHeight, kPaper) != 0) return false;
  const CTempGameFolder folder;
  InstallDemoFont(folder);
  int32_t y = DrawHorizontalRows(sheet, 8);
  y = DrawVerticalRows(sheet, y + 6);
  DrawRasterRows(sheet, y + 6);
  // Both outlive this function, and the folder behind the font does not. Without these calls later
  // text could still refer to a font whose file is gone.
  ClearRasterFontCache();
  ClearFontDefinitions();
  return true;
}

int RunTextSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Tests whether there is an answer, not its value, so the 0 returned for help also ends the
  // tool.
  if (const auto exit = CheckOneOutputArgument(args, "text_sheet OUT.png", out, err)) return *exit;
  CImage32 sheet;
  if (!DrawTextSheet(sheet)) {
    err << "text_sheet: cannot make the picture\n";
    return 1;
  }
  return WritePngOutput(sheet, args[0], "text_sheet", err);
}

}  // namespace kvq
