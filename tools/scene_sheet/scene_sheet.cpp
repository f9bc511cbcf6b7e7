#include "tools/scene_sheet/scene_sheet.h"

#include <fstream>
#include <memory>

#include "foundation/runtime_random.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/effect_node.h"
#include "scene/line_node.h"
#include "scene/offscreen_node.h"
#include "scene/outline_node.h"
#include "script/values/command_value.h"
#include "tools/effect_pictures/effect_pictures.h"

namespace kvq {
namespace {

constexpr int32_t kSheetWidth = 800;
constexpr int32_t kSheetHeight = 600;

// Adds, starts and shows a node under the parent.
template <typename Node>
Node& Place(CNodeBase& parent, const std::string& name, std::unique_ptr<Node> node) {
  Node& added = *node;
  parent.AddChild(name, std::move(node));
  added.Start();
  added.Show();
  return added;
}

void AddOutlines(CNode& root) {
  const uint32_t colors[] = {0xFFFFFFFFu, 0xFFFF6060u, 0xFF60FF60u, 0xFF6060FFu, 0xFFFFFF60u, 0xFF60FFFFu,
                             0xFFFF60FFu, 0xFFFFA040u, 0xFFA0A0FFu, 0xFFFFFFFFu, 0xFF80FF80u};
  for (int style = kDecorNone; style <= kDecorFlicker; ++style) {
    const int i = style - kDecorNone;
    const double x = 30 + (i % 6) * 128;
    const double y = 24 + (i / 6) * 104;
    Place(root, "box" + std::to_string(i), std::make_unique<CColorNode>(x, y, 0, 80, 60, 0xFF303848u, kBlendNormal));
    COutlineNode::Settings settings;
    settings.style = style;
    settings.width = 80;
    settings.height = 60;
    settings.thick = 12;
    settings.color = colors[i];
    Place(root, "outline" + std::to_string(i), std::make_unique<COutlineNode>(x, y, 1, settings));
  }
}

void AddLines(CNode& root) {
  const double points[][2] = {{0, 80}, {30, 0}, {60, 60}, {90, 10}, {120, 70}, {140, 30}};
  for (int shape = kLinePoint; shape <= kLineBSpline; ++shape) {
    for (int connect = kConnectNormal; connect <= kConnectLoop; ++connect) {
      const double x = 20 + (shape - kLinePoint) * 156;
      const double y = 236 + (connect - kConnectNormal) * 96;
      auto line = std::make_unique<CLineNode>(x, y, 0, shape, connect, true, 0xFFFFE080u, kBlendNormal);
      CLineNode& added = Place(root, "line" + std::to_string(shape) + std::to_string(connect), std::move(line));
      for (size_t p = 0; p < std::size(points); ++p) {
        Place(added, "p" + std::to_string(p), std::make_unique<CNode>(points[p][0], points[p][1], 0));
      }
    }
  }
}

void AddZoomedFrames(CNode& root) {
  for (int adaptive = 0; adaptive < 2; ++adaptive) {
    CNode& parent =
        Place(root, "zoom" + std::to_string(adaptive), std::make_unique<CNode>(40 + adaptive * 200, 440, 0));
    parent.SetScale(2, 1.5);
    COutlineNode::Settings settings;
    settings.style = kDecorFade;
    settings.width = 60;
    settings.height = 60;
    settings.thick = 8;
    settings.color = 0xFF80C0FFu;
    settings.adaptive = adaptive != 0;
    Place(parent, "box", std::make_unique<CColorNode>(0, 0, 0, 60, 60, 0xFF503030u, kBlendNormal));
    Place(parent, "outline", std::make_unique<COutlineNode>(0, 0, 1, settings));
  }
}

// A 4 x 2 sheet of 24 x 24 cells, each a different colour with a diagonal.
std::unique_ptr<CImage32> SpriteSheet() {
  auto picture = std::make_unique<CImage32>();
  picture->Create(96, 48);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 96; ++x) {
      const uint32_t cell = static_cast<uint32_t>(x / 24 + 4 * (y / 24));
      const bool diagonal = x % 24 == y % 24;
      picture->GetRow(y)[x] = diagonal ? 0xFFFFFFFFu : 0xFF000000u | (cell * 0x1F2F3Fu & 0xFFFFFFu) | 0x404040u;
    }
  }
  return picture;
}

void AddCells(CNode& root) {
  for (int32_t i = 0; i < 8; ++i) {
    auto node =
        std::make_unique<CAnimationNode>(480 + (i % 4) * 72, 440 + (i / 4) * 60, 0, CFilePath(), kBlendNormal, false);
    node->SetPicture(SpriteSheet());
    node->SetSourceInts(0, 0, 24, 24);
    node->SelectCell(i % 4, i / 4);
    node->SetScale(2, 2);
    node->SetFlipH(i % 2 == 1);
    Place(root, "cell" + std::to_string(i), std::move(node));
  }
}

void AddBuffers(CNode& root) {
  struct Look {
    double angle, alpha;
    uint32_t color;
  };
  const Look looks[] = {{0, 1.0, 0xFF203060u}, {15, 1.0, 0xFF203060u}, {-10, 0.5, 0xFF203060u}, {0, 1.0, 0x00000000u}};
  for (int i = 0; i < 4; ++i) {
    const double x = 30 + i * 195;
    Place(root, "under" + std::to_string(i), std::make_unique<CColorNode>(x - 10, 30, 0, 40, 150, 0xFFA0A040u, kBlendNormal));
    auto buffer = std::make_unique<CBufferNode>(x, 40, 1, 150, 110, looks[i].color, kBlendNormal, false);
    buffer->SetAngle(looks[i].angle);
    buffer->SetAlpha(looks[i].alpha);
    CBufferNode& added = Place(root, "buffer" + std::to_string(i), std::move(buffer));
    // The red box reaches past the buffer's right and bottom edges: it is cut there.
    Place(added, "red", std::make_unique<CColorNode>(100, 60, 0, 80, 80, 0xFFE04040u, kBlendNormal));
    Place(added, "white", std::make_unique<CColorNode>(20, 20, 1, 50, 30, 0xFFF0F0F0u, kBlendNormal));
    Place(added, "green", std::make_unique<CColorNode>(-20, 70, 1, 60, 20, 0xFF40C040u, kBlendNormal));
  }
}

void AddFilters(CNode& root) {
  const uint32_t bars[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF3F7FBFu, 0xFFC08040u};
  const char* filters[] = {"TVRaster", "Posterization", "Negative", "Monochrome"};
  for (int i = 0; i < 4; ++i) {
    const double x = 20 + i * 195;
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
    const double x = 10 + static_cast<double>(i % 4) * 198;
    const double y = 10 + static_cast<double>(i / 4) * 198;
    Place(root, std::string("sky") + kinds[i], std::make_unique<CColorNode>(x, y, 0, 186, 186, 0xFF404858u, kBlendNormal));
    CCommandValue effect(kinds[i]);
    if (effect.GetName() == "Fall") {
      effect.AddParam("image", std::string("General/Effect/Bubble.bmp"));
      effect.AddParam("w", 16);
      effect.AddParam("nums", 40);
      effect.AddParam("blend", std::string("Add"));
    }
    srand(4357);
    Place(root, kinds[i], std::make_unique<CEffectNode>(x, y, 1, 186, 186, effect, ""));
  }
  // The light picture as a mask (its blue decides the opacity) over bars of colour.
  auto mask = std::make_unique<CMaskNode>(10 + 3 * 198 + 61, 10 + 2 * 198 + 61, 1,
                                          CFilePath("General/Effect/Light_Blue.bmp"), kBlendNormal, false);
  mask->SetScale(2, 2);
  CMaskNode& added = Place(root, "mask", std::move(mask));
  const uint32_t bars[] = {0xFFFF4040u, 0xFFFFFF40u, 0xFF40FF40u, 0xFF40FFFFu};
  for (int b = 0; b < 4; ++b) {
    Place(added, "bar" + std::to_string(b), std::make_unique<CColorNode>(0, b * 8, 0, 32, 8, bars[b], kBlendNormal));
  }
}

// Advances the tree by ms, then draws it whole onto a fresh sheet.
void DrawSheet(CImage32& sheet, CNode& root, uint32_t ms) {
  sheet.CreateFilled(kSheetWidth, kSheetHeight, 0xFF181818u);
  const CDrawTransform identity;
  if (ms > 0) root.Update(ms);
  root.UpdateTransform(identity);
  root.Draw(sheet, identity, nullptr);
}

}  // namespace

void MakeSceneSheet(CImage32& sheet) {
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddOutlines(root);
  AddLines(root);
  AddZoomedFrames(root);
  AddCells(root);
  DrawSheet(sheet, root, 0);
}

void MakeParticleSheet(CImage32& sheet) {
  CEffectPictureFolder folder;
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddPictureEffects(root);
  DrawSheet(sheet, root, 2000);
}

void MakeEffectSheet(CImage32& sheet) {
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddBuffers(root);
  AddFilters(root);
  AddRain(root);
  DrawSheet(sheet, root, 500);
}

namespace {

int WriteSheet(void (*make)(CImage32&), const std::string& path, std::ostream& out, std::ostream& err) {
  CImage32 sheet;
  make(sheet);
  std::vector<uint8_t> png;
  if (EncodePng(&sheet, png) != kPngOk) {
    err << "scene_sheet: cannot encode the sheet\n";
    return 1;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) {
    err << "scene_sheet: cannot write " << path << "\n";
    return 1;
  }
  out << "scene_sheet: written to " << path << "\n";
  return 0;
}

}  // namespace

int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 3) {
    err << "usage: scene_sheet OUT.png [EFFECTS.png [PARTICLES.png]]\n";
    return 2;
  }
  void (*const makers[])(CImage32&) = {MakeSceneSheet, MakeEffectSheet, MakeParticleSheet};
  for (size_t i = 0; i < args.size(); ++i) {
    const int result = WriteSheet(makers[i], args[i], out, err);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace kvq
