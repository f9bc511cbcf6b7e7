// An effect frame: snow falling over a tunnel warp, both effect nodes
// covering the whole 800 x 600 picture; every frame the tree advances by
// 16 ms and both effects draw in full (the warp repaints every pixel, 128
// flakes are added on top).
//   BM_Kvq_EffectFrame  the two effect nodes through the node tree
// No library offers these effects to compare with; the figure reads as
// frames per second against the 60 a game asks for.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/runtime_random.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/effect_node.h"
#include "scene/node.h"
#include "script/values/command_value.h"
#include "tools/effect_pictures/effect_pictures.h"

namespace kvq {
namespace {

constexpr int kEffectFrameWidth = 800;
constexpr int kEffectFrameHeight = 600;

void BM_Kvq_EffectFrame(benchmark::State& state) {
  CEffectPictureFolder folder;
  srand(4357);
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  int z = 0;
  for (const char* name : {"Tunnel", "Snow"}) {
    auto node = std::make_unique<CEffectNode>(0, 0, z++, kEffectFrameWidth, kEffectFrameHeight, CCommandValue(name), "");
    CEffectNode& added = *node;
    root.AddChild(name, std::move(node));
    added.Start();
    added.Show();
  }
  CImage32 back;
  back.CreateFilled(kEffectFrameWidth, kEffectFrameHeight, 0xFF000000u);
  const CDrawTransform identity;
  const CIntRect screen{0, 0, kEffectFrameWidth, kEffectFrameHeight};
  auto runFrame = [&] {
    root.Update(16);
    root.UpdateTransform(identity);
    root.Draw(back, identity, &screen);
    root.CommitDirtyRects();
  };
  runFrame();  // tables built on first use are not timed
  for (auto _ : state) {
    runFrame();
    benchmark::DoNotOptimize(back.GetPixels());
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Kvq_EffectFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvq
