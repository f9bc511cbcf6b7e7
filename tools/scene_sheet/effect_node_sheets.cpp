/*
 * Makes two picture sheets of scene nodes: one with buffers, colour filters and rain, the other
 * with effects such as snow and bubbles, and a mask. Each sheet starts and shows a root node,
 * hangs its samples beneath it, advances the tree once and draws it onto a fresh page. Fixed
 * random seeds are set before the random effects are made, so that the pictures can be repeated.
 * The particle sheet also needs its folder of effect pictures to exist while nodes are made,
 * updated and drawn.
 */
#include <memory>

#include "foundation/runtime_random.h"
#include "scene/color_node.h"
#include "scene/effect_node.h"
#include "scene/offscreen_node.h"
#include "script/values/command_value.h"
#include "tools/effect_pictures/effect_pictures.h"
#include "tools/scene_sheet/scene_sheet.h"
#include "tools/scene_sheet/sheet_nodes.h"

namespace kvq {
namespace {

using sheet::kPageHeight;
using sheet::kSheetWidth;
using sheet::Place;

// Four columns 195 apart show a plain buffer, one turned by 15, one turned by -10 at half opacity,
// and one whose background colour is fully transparent.
void AddBuffers(CNode& root) {
  struct Look {
    double angle, alpha;
    uint32_t color;
  };
  const Look looks[] = {{0, 1.0, 0xFF203060u}, {15, 1.0, 0xFF203060u}, {-10, 0.5, 0xFF203060u}, {0, 1.0, 0x00000000u}};
  for (int i = 0; i < 4; ++i) {
    const double x = 30 + i * 195;
    // The strip starts 10 left of the buffer and is 40 wide, so 30 of it lie behind the buffer and
    // show how far that lets things through.
    Place(root, "under" + std::to_string(i), std::make_unique<CColorNode>(x - 10, 30, 0, 40, 150, 0xFFA0A040u, kBlendNormal));
    auto buffer = std::make_unique<CBufferNode>(x, 40, 1, 150, 110, looks[i].color, kBlendNormal, false);
    buffer->SetAngle(looks[i].angle);
    buffer->SetAlpha(looks[i].alpha);
    // Angle and opacity are set first, because the move leaves the local pointer empty; the
    // children hang on the returned reference.
    CBufferNode& added = Place(root, "buffer" + std::to_string(i), std::move(buffer));
    // The red box reaches past the buffer's right and bottom edges: it is cut there.
    Place(added, "red", std::make_unique<CColorNode>(100, 60, 0, 80, 80, 0xFFE04040u, kBlendNormal));
    Place(added, "white", std::make_unique<CColorNode>(20, 20, 1, 50, 30, 0xFFF0F0F0u, kBlendNormal));
    // Starts at x -20, so its left third lies outside the buffer.
    Place(added, "green", std::make_unique<CColorNode>(-20, 70, 1, 60, 20, 0xFF40C040u, kBlendNormal));
  }
}

void AddFilters(CNode& root) {
  const uint32_t bars[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF3F7FBFu, 0xFFC08040u};
  const char* filters[] = {"TVRaster", "Posterization", "Negative", "Monochrome"};
  for (int i = 0; i < 4; ++i) {
    const double x = 20 + i * 195;
    // Six bars of 25 make up 150, the height of the filter, so it reaches all the colours.
    for (int b = 0; b < 6; ++b) {
      Place(root, "bar" + std::to_string(i) + std::to_string(b),
            std::make_unique<CColorNode>(x, 220 + b * 25, 0, 170, 25, bars[b], kBlendNormal));
    }
    // The filter covers the right half of the bars.
    Place(root, std::string("filter") + filters[i],
          std::make_unique<CEffectNode>(x + 85, 220, 1, 85, 150, CCommandValue(filters[i]), ""));
  }
}

void AddRain(CNode& root) {
  // The same seed gives the same random sequence on each run.
  srand(4357);
  const char* kinds[] = {"Rain", "LookUpRain"};
  for (int i = 0; i < 2; ++i) {
    const double x = 20 + i * 390;
    Place(root, std::string("sky") + kinds[i],
          std::make_unique<CColorNode>(x, 400, 0, 370, 185, 0xFF202838u, kBlendNormal));
    Place(root, kinds[i], std::make_unique<CEffectNode>(x, 400, 1, 370, 185, CCommandValue(kinds[i]), ""));
  }
}

void AddPictureEffects(CNode& root) {
  const char* kinds[] = {"Snow",      "SlowSnow", "Bubble", "FloatBubble", "SwarmBubble", "Fall",
                         "Landscape", "Tunnel",   "Sphere", "LightNoise",  "DarkNoise"};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    // Four cells to a line, 198 apart: the last kind, index 10, stands at 406, 406 and leaves the
    // fourth place of that line to the mask.
    const double x = 10 + static_cast<double>(i % 4) * 198;
    const double y = 10 + static_cast<double>(i / 4) * 198;
    Place(root, std::string("sky") + kinds[i], std::make_unique<CColorNode>(x, y, 0, 186, 186, 0xFF404858u, kBlendNormal));
    CCommandValue effect(kinds[i]);
    // Fall alone gets parameters here; the other kinds are made from their bare names.
    if (effect.GetName() == "Fall") {
      effect.AddParam("image", std::string("General/Effect/Bubble.bmp"));
      effect.AddParam("w", 16);
      effect.AddParam("nums", 40);
      effect.AddParam("blend", std::string("Add"));
    }
    // Seeding again for each kind keeps the random values drawn while a node is made independent
    // of the kinds made before it.
    srand(4357);
    Place(root, kinds[i], std::make_unique<CEffectNode>(x, y, 1, 186, 186, effect, ""));
  }
  // The light picture as a mask (its blue decides the opacity) over bars of colour.
  auto mask = std::make_unique<CMaskNode>(10 + 3 * 198 + 61, 10 + 2 * 198 + 61, 1,
                                          CFilePath("General/Effect/Light_Blue.bmp"), kBlendNormal, false);
  // The bars below cover 32 x 32, which doubles to 64 x 64. The offset of 61 centres that in a
  // cell of 186: 61 + 64 + 61.
  mask->SetScale(2, 2);
  CMaskNode& added = Place(root, "mask", std::move(mask));
  const uint32_t bars[] = {0xFFFF4040u, 0xFFFFFF40u, 0xFF40FF40u, 0xFF40FFFFu};
  for (int b = 0; b < 4; ++b) {
    Place(added, "bar" + std::to_string(b), std::make_unique<CColorNode>(0, b * 8, 0, 32, 8, bars[b], kBlendNormal));
  }
}

// Advances the tree by ms, then draws it whole onto a fresh sheet.
void DrawSheet(CImage32& page, CNode& root, uint32_t ms) {
  page.CreateFilled(kSheetWidth, kPageHeight, 0xFF181818u);
  // The whole time passes in one update, not in frames; 0 would draw the tree as it was built.
  if (ms > 0) root.Update(ms);
  sheet::DrawTree(root, page);
}

}  // namespace

void MakeParticleSheet(CImage32& sheet) {
  // Declared before the root, so it is destroyed after it and the pictures outlast the nodes that
  // name them.
  CEffectPictureFolder folder;
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddPictureEffects(root);
  DrawSheet(sheet, root, 2000);
}

// The three groups stack down the page without sharing room: buffers from y 30, filters from 220
// and rain from 400 to 585.
void MakeEffectSheet(CImage32& sheet) {
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddBuffers(root);
  AddFilters(root);
  AddRain(root);
  DrawSheet(sheet, root, 500);
}

}  // namespace kvq
