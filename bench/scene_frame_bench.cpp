// A scene frame: an opaque 800 x 600 background colour node and 199 picture
// nodes of 40 x 40 with per-pixel alpha spread over it; every frame 10 of them
// move by 4 pixels (a different ten each frame) and the screen's passes run:
// update, transforms, dirty grid, redraw assignment, redraw of the dirty
// rectangles only, commit.
//   BM_Kvq_SceneFrame  the scene's frame passes through the node tree
//   BM_Ref_SceneFrame  the peer the dirty rectangles compete with: the same
//                      background and pictures drawn every frame in full,
//                      straight through FillBlended and DrawImageBlended,
//                      with no tree and no bookkeeping
// Frames per second = 1 / time per iteration; one core.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "scene/dirty_grid.h"
#include "scene/node.h"
#include "scene/scene_rects.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;
constexpr int kPictures = 199;
constexpr int kMovingPerFrame = 10;
constexpr int kSide = 40;
constexpr int kStep = 4;
constexpr u32 kSceneBackground = 0xFF304050u;

// Stands in for the picture nodes, which draw their picture the same way.
class CPictureStandIn : public CNode {
 public:
  CPictureStandIn(double x, double y, const CImage32& picture) : CNode(x, y, 1), m_picture(picture) {}
  CIntSize GetSize() const override { return {m_picture.GetWidth(), m_picture.GetHeight()}; }
  CIntRect GetDrawRect() const override { return GetRect(); }
  bool HasContent(const CDrawTransform& transform) const override {
    if (!IsEffectivelyVisible()) return false;
    CDrawTransform combined = transform;
    combined.Combine(GetLocalTransform());
    return combined.IsVisible();
  }
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) override {
    if (HasContent(transform)) AddDirtyRect(MapRectOutward(GetDrawRect(), GetLocalTransform()));
  }
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override {
    CDrawTransform combined = transform;
    combined.Combine(GetLocalTransform());
    DrawImageBlended(target, m_picture, combined, nullptr, clip, kBlendNormal, false, false, false, 0xFFFFFFFFu);
  }

 private:
  const CImage32& m_picture;
};

// A soft disc: opaque inside, fading at the edge, clear in the corners.
void MakePicture(CImage32& picture) {
  picture.Create(kSide, kSide);
  picture.SetHasAlpha(true);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x + 1 - kSide;
      const int dy = 2 * y + 1 - kSide;
      const int d = dx * dx + dy * dy;
      const u32 alpha = d < 30 * 30 ? 255u : d < kSide * kSide ? 128u : 0u;
      picture.GetRow(y)[x] = alpha << 24 | u32(x * 6) << 16 | u32(y * 6) << 8 | 0x80u;
    }
  }
}

struct Scene {
  CImage32 picture;
  CImage32 back;
  std::vector<CDoublePoint> places;
  int frame = 0;

  Scene() {
    MakePicture(picture);
    back.CreateFilled(kFrameWidth, kFrameHeight, kSceneBackground);
    for (int i = 0; i < kPictures; ++i) places.push_back({double(i % 20 * 39), double(i / 20 * 58)});
  }
  // The ten that move this frame go one step right on even passes and back on odd ones.
  template <typename Move>
  void MoveSome(Move move) {
    const int first = frame * kMovingPerFrame % kPictures;
    const double dx = (frame * kMovingPerFrame / kPictures) % 2 == 0 ? kStep : -kStep;
    for (int k = 0; k < kMovingPerFrame; ++k) {
      const int i = (first + k) % kPictures;
      places[size_t(i)].x += dx;
      move(i, places[size_t(i)]);
    }
    ++frame;
  }
};

void SetFrames(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Kvq_SceneFrame(benchmark::State& state) {
  Scene scene;
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  root.AddChild("Back", std::make_unique<CColorNode>(0, 0, 0, kFrameWidth, kFrameHeight, kSceneBackground, kBlendNormal));
  std::vector<CNodeBase*> nodes;
  for (int i = 0; i < kPictures; ++i) {
    auto node = std::make_unique<CPictureStandIn>(scene.places[size_t(i)].x, scene.places[size_t(i)].y, scene.picture);
    nodes.push_back(node.get());
    root.AddChild("P" + std::to_string(i), std::move(node));
  }
  for (CNodeBase* node : root.GetChildren()) {
    node->Start();
    node->Show();
  }
  CDirtyGrid grid;
  grid.Setup(8, 8, kFrameWidth, kFrameHeight);
  grid.MarkAll();
  const CDrawTransform identity;
  const CIntRect screen{0, 0, kFrameWidth, kFrameHeight};
  std::vector<CIntRect> rects;
  int64_t redrawn = 0;
  auto runFrame = [&] {
    root.ProcessReady();
    root.Update(17);
    root.UpdateTransform(identity);
    grid.Reset();
    root.FillDirtyGrid(grid, identity, &screen);
    grid.MergeRects();
    rects.clear();
    for (int i = 0; i < grid.GetRectCount(); ++i) {
      CIntRect rect;
      grid.GetRect(i, rect);
      if (!rect.IsEmpty()) {
        rects.push_back(rect);
        redrawn += int64_t{rect.Width()} * rect.Height();
      }
    }
    root.AssignRedrawRects(identity, rects, nullptr);
    root.DrawRedrawRects(scene.back, identity);
    root.ClearRedrawRects();
    root.CommitDirtyRects();
  };
  runFrame();  // the first frame draws everything
  redrawn = 0;
  for (auto _ : state) {
    scene.MoveSome([&](int i, const CDoublePoint& p) { nodes[size_t(i)]->SetPosition(p.x, p.y); });
    runFrame();
    benchmark::ClobberMemory();
  }
  SetFrames(state);
  state.counters["redrawn px/frame"] = double(redrawn) / double(state.iterations());
}
BENCHMARK(BM_Kvq_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_Ref_SceneFrame(benchmark::State& state) {
  Scene scene;
  std::vector<CDrawTransform> transforms(static_cast<size_t>(kPictures));
  auto place = [&](int i, const CDoublePoint& p) {
    transforms[size_t(i)] = CDrawTransform();
    transforms[size_t(i)].Translate(p.x, p.y);
  };
  for (int i = 0; i < kPictures; ++i) place(i, scene.places[size_t(i)]);
  const CDrawTransform identity;
  auto drawFrame = [&] {
    FillBlended(scene.back, kSceneBackground, identity, kFrameWidth, kFrameHeight, nullptr, kBlendNormal);
    for (const CDrawTransform& transform : transforms) {
      DrawImageBlended(scene.back, scene.picture, transform, nullptr, nullptr, kBlendNormal, false, false, false,
                       0xFFFFFFFFu);
    }
  };
  drawFrame();  // as on our side, a first frame before timing (tables built on first use are not timed)
  for (auto _ : state) {
    scene.MoveSome(place);
    drawFrame();
    benchmark::ClobberMemory();
  }
  SetFrames(state);
}
BENCHMARK(BM_Ref_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvq
