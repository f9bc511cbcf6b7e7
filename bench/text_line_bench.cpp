// One line of 20 Japanese characters drawn as a text node draws it: the
// engine's renderer in mode 2 with a rim, from the raster font of IPA Gothic
// at 16 pixels through a warm glyph cache, against cairo drawing the same line
// with FreeType from the same face at the same size, its rim a stroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "foundation/pack_archive.h"
#include "foundation/shift_jis.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "platform/glyph_rasterizer.h"
#include "platform/sjis_utf8.h"
#include "text/font_definitions.h"
#include "text/font_state.h"
#include "text/glyph_cache.h"
#include "text/raster_font.h"
#include "text/text_renderer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/rastfont/raster_font_writer.h"

#if KVQ_BENCH_CAIRO
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#endif

namespace {

constexpr const char* kLine = "吾輩は猫である。名前はまだ無い。どこで生";  // 20 characters
constexpr int kSize = 16;
constexpr uint32_t kColor = 0xFFFFFFFF;
constexpr uint32_t kRim = 0xFF000000;

void BM_Kvq_TextLine(benchmark::State& state) {
  const kvq::CTempGameFolder folder;
  const std::string line = kvq::Utf8ToSjis(kLine);
  kvq::CRasterFontSource font;
  font.depth = 4;
  kvq::CRasterSizeSource size;
  size.size = kSize;
  size.groups = kvq::FaceMetricGroups("G", kSize);
  for (int pos = 0; pos < static_cast<int>(line.size());) {
    uint16_t code = 0;
    pos = std::max(pos + 1, kvq::ReadCharacterCode(line, pos, code));
    size.glyphs.push_back(kvq::RenderFaceGlyph("G", kSize, code, 4, false));
  }
  font.sizes.push_back(size);
  kvq::CPackInputFile file{"bench.rft", kvq::WriteRasterFont(font)};
  file.compress = false;
  folder.WriteFile("Font.dat", kvq::BuildPackArchive(kvq::kPackFormatV5, "Font.dat", {file}));
  kvq::ClearPackIndexCaches();
  kvq::GetFontDefinitionTable().definitions["Bench"] = kvq::CFontDefinition{1, kvq::CFilePath("Font\\bench.rft"), ""};
  kvq::GetGlyphCache().SetEnabled(true);

  kvq::CFontState text;
  text.face = "Bench";
  text.size = kSize;
  text.color = kColor;
  text.rim = kRim;
  kvq::CImage32 picture;
  picture.CreateFilled(20 * (kSize + 2), kSize + 2, 0);
  const kvq::CTextRenderer renderer(500);
  const auto draw = [&] {
    int32_t pen = 0;
    char character[3];
    for (int pos = 0; pos < static_cast<int>(line.size());) {
      pos = std::max(pos + 1, kvq::ReadCharacter(line, pos, character));
      int32_t ox, oy, aw, ah, cw, ch, ascent, descent;
      renderer.GetCharMetrics(text, character, true, ox, oy, aw, ah, cw, ch, ascent, descent);
      renderer.DrawCharacter2x(picture, character, kvq::CIntRect{pen, 0, pen + cw, ch}, text, true);
      pen += aw;
    }
  };
  draw();  // warms the glyph cache
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(picture.GetPixels());
  }
  kvq::GetGlyphCache().Clear();
  kvq::GetGlyphCache().SetEnabled(false);
  kvq::ClearRasterFontCache();
  kvq::ClearFontDefinitions();
}
BENCHMARK(BM_Kvq_TextLine);

#if KVQ_BENCH_CAIRO
void BM_Ref_TextLine(benchmark::State& state) {
  kvq::CGlyphRasterizer rasterizer;
  rasterizer.OpenFace("ＭＳ ゴシック");
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(rasterizer.GetFacePath().c_str()));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20 * (kSize + 2), kSize + 2);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kSize);
  for (auto _ : state) {
    cairo_move_to(cr, 1, kSize * 1802 / 2048 + 1);
    cairo_text_path(cr, kLine);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(face);
  FcPatternDestroy(pattern);
}
BENCHMARK(BM_Ref_TextLine);
#endif

}  // namespace
