// One line of 20 Japanese characters drawn as a text node draws it: the
// engine's renderer in mode 2 with a rim, from the raster font of IPA Gothic
// at 16 pixels through a warm glyph cache, against cairo drawing the same line
// with FreeType from the same face at the same size, its rim a stroke.
// A balloon's line of 10,000 of those characters in the system face at 16
// pixels, laid out (measured and placed, not drawn), against cairo measuring
// the same line in the same face at the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "foundation/pack_archive.h"
#include "foundation/shift_jis.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "platform/glyph_rasterizer.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/balloon_node_maker.h"
#include "text/balloon_node.h"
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
constexpr int kLongLineRepeats = 500;  // 10,000 characters

std::string LongLine() {
  std::string line;
  for (int i = 0; i < kLongLineRepeats; ++i) line += kLine;
  return line;
}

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

void BM_Kvq_BalloonLongLine(benchmark::State& state) {
  kvq::BalloonSettings settings;
  settings.shape = kvq::CCommandValue("None");
  settings.text = kvq::Utf8ToSjis(LongLine());
  settings.seedGiven = true;
  int32_t width = 0;
  for (auto _ : state) {
    kvq::CBalloonNode balloon(settings);
    kvq::CTextNode& text = balloon.GetTextNode();
    text.GetFontState().face = "G";
    text.SetBaseSize(kSize);
    text.SetAntiAliasMode(1);
    balloon.Layout();
    width = balloon.FindTextChild()->GetSize().width;
    benchmark::DoNotOptimize(width);
  }
  state.counters["width"] = width;
  state.SetItemsProcessed(state.iterations() * 20 * kLongLineRepeats);
}
BENCHMARK(BM_Kvq_BalloonLongLine)->Unit(benchmark::kMillisecond);

#if KVQ_BENCH_CAIRO
// A cairo context on a picture of the size, with the face file that our
// rasterizer opens for the system Gothic face at the benchmarks' size.
class CCairoText {
 public:
  CCairoText(int width, int height) {
    kvq::CGlyphRasterizer rasterizer;
    rasterizer.OpenFace("ＭＳ ゴシック");
    FcPatternAddString(m_pattern, FC_FILE, reinterpret_cast<const FcChar8*>(rasterizer.GetFacePath().c_str()));
    m_face = cairo_ft_font_face_create_for_pattern(m_pattern);
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_set_font_face(m_cr, m_face);
    cairo_set_font_size(m_cr, kSize);
  }
  ~CCairoText() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
    cairo_font_face_destroy(m_face);
    FcPatternDestroy(m_pattern);
  }
  CCairoText(const CCairoText&) = delete;
  CCairoText& operator=(const CCairoText&) = delete;

  cairo_t* Context() const { return m_cr; }
  cairo_surface_t* Surface() const { return m_surface; }

 private:
  FcPattern* m_pattern = FcPatternCreate();
  cairo_font_face_t* m_face = nullptr;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
};

void BM_Ref_TextLine(benchmark::State& state) {
  const CCairoText text(20 * (kSize + 2), kSize + 2);
  cairo_t* cr = text.Context();
  for (auto _ : state) {
    cairo_move_to(cr, 1, kSize * 1802 / 2048 + 1);
    cairo_text_path(cr, kLine);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_surface_flush(text.Surface());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(text.Surface()));
  }
}
BENCHMARK(BM_Ref_TextLine);

void BM_Ref_BalloonLongLine(benchmark::State& state) {
  const CCairoText text(1, 1);
  const std::string line = LongLine();
  cairo_text_extents_t extents{};
  for (auto _ : state) {
    cairo_text_extents(text.Context(), line.c_str(), &extents);
    benchmark::DoNotOptimize(extents);
  }
  cairo_text_extents_t measured{};
  cairo_text_extents(text.Context(), line.c_str(), &measured);
  state.counters["width"] = measured.x_advance;
  state.SetItemsProcessed(state.iterations() * 20 * kLongLineRepeats);
}
BENCHMARK(BM_Ref_BalloonLongLine)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
