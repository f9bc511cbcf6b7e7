// A page of three lines of 20 Japanese characters typed out by a text node in mode 2 with a rim,
// each character fading in over 200 ms at 50 ms intervals: the cost of one frame of 1/60 s while
// characters appear (the node's update, the lazy rendering of the characters that start, and the
// drawing of every character shown so far). Read it beside BM_Ref_TextLine, cairo drawing one
// line of 20 characters with a stroked rim.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "platform/sjis_utf8.h"
#include "text/glyph_cache.h"
#include "text/text_node.h"

namespace {

constexpr const char* kPage =
    "吾輩は猫である。名前はまだ無い。どこで生<BR>"
    "れたかとんと見当がつかぬ。何でも薄暗いじ<BR>"
    "めじめした所でニャーニャー泣いていた事だ";
constexpr uint32_t kFrameMs = 16;
constexpr int32_t kFade = 5;

void BM_Kvq_TextType(benchmark::State& state) {
  kvq::GetGlyphCache().SetEnabled(true);
  kvq::CTextNode node(0, 0, 0, 0, 0, kvq::Utf8ToSjis(kPage));
  const std::string gothic = "G";
  node.GetFontState().face = gothic;
  node.GetFontState().color = 0xFFFFFFFF;
  node.GetFontState().rim = 0xFF000000;
  node.SetBaseSize(16);
  node.SetBaseInterval(50);
  node.SetBaseSpeed(200);
  node.SetTypeEffect(kFade);
  node.SetAntiAliasMode(2);
  node.SetFixedWidth(false);
  kvq::CImage32 target;
  target.CreateFilled(800, 600, 0xFF202020);
  const kvq::CDrawTransform place;
  int64_t frames = 0;
  node.LoadResources();
  node.SetTypingState(kvq::kTextTyping);
  for (auto _ : state) {
    if (node.GetTypingState() != kvq::kTextTyping) {
      // A fresh page: its characters are rendered again as they start.
      state.PauseTiming();
      node.LoadResources();
      node.SetTypingState(kvq::kTextTyping);
      state.ResumeTiming();
    }
    node.UpdateActions(kFrameMs);
    node.DrawSelf(target, place, nullptr);
    benchmark::DoNotOptimize(target.GetPixels());
    ++frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
  kvq::GetGlyphCache().Clear();
  kvq::GetGlyphCache().SetEnabled(false);
}
BENCHMARK(BM_Kvq_TextType);

}  // namespace
