#include "tools/scene_sheet/scene_sheet.h"

#include <fstream>
#include <memory>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/line_node.h"
#include "scene/outline_node.h"
#include "tools/scene_sheet/effect_sheet.h"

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

}  // namespace

void MakeSceneSheet(CImage32& sheet) {
  sheet.CreateFilled(kSheetWidth, kSheetHeight, 0xFF181818u);
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddOutlines(root);
  AddLines(root);
  AddZoomedFrames(root);
  AddCells(root);
  const CDrawTransform identity;
  root.UpdateTransform(identity);
  root.Draw(sheet, identity, nullptr);
}

int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool effects = args.size() == 2 && args[0] == "--effects";
  if (args.size() != 1 && !effects) {
    err << "usage: scene_sheet [--effects] OUT.png\n";
    return 2;
  }
  CImage32 sheet;
  if (effects) {
    MakeEffectSheet(sheet);
  } else {
    MakeSceneSheet(sheet);
  }
  const std::string& path = args.back();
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

}  // namespace kvq
