// Appending N one-character pieces to a dynamic text, each typed on from where the last ended:
// the node parses, measures, lays out and renders only the new piece, so the time per piece
// stays the same however long the text grows. The floor measures and renders the same
// characters with the text renderer alone (no markup, layout or timeline).
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "text/dynamic_text_node.h"
#include "text/font_state.h"
#include "text/text_renderer.h"

namespace {

constexpr const char* kPiece = "\x82\xa0";  // あ
constexpr int kSize = 16;

void BM_Kvq_DynamicTextAppend(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  for (auto _ : state) {
    kvq::CDynamicTextNode node(0, 0, 0, 640, 0);
    node.SetFixedWidth(false);
    node.SetBaseSize(kSize);
    node.Start();
    node.SetVisible(true, false);
    for (int piece = 0; piece < pieces; ++piece) node.AppendText(piece % 40 == 39 ? "<BR>" : kPiece, "");
    benchmark::DoNotOptimize(node.GetTotalTypingTime());
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_Kvq_DynamicTextAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor: the glyph work alone.
void BM_Ref_DynamicTextAppend(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  kvq::CFontState font;
  font.size = kSize;
  const kvq::CTextRenderer renderer(500);
  for (auto _ : state) {
    for (int piece = 0; piece < pieces; ++piece) {
      int32_t ox = 0, oy = 0, aw = 0, ah = 0, w = 0, h = 0, ascent = 0, descent = 0;
      renderer.GetCharMetrics(font, kPiece, true, ox, oy, aw, ah, w, h, ascent, descent);
      kvq::CImage32 glyph;
      glyph.CreateFilled(w, h, 0);
      renderer.DrawCharacter(glyph, kPiece, kvq::CIntRect{0, 0, w, h}, font, true);
      benchmark::DoNotOptimize(glyph.GetPixels());
    }
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_Ref_DynamicTextAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
