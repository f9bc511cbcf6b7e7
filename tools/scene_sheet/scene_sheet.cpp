/*
 * Draws contact sheets of the scene nodes and writes them as PNG files. The background is filled
 * once, then each page builds its own root, places nodes at fixed positions under it and draws the
 * whole tree over the sheet. The second page's nodes read their pictures and definitions from an
 * archive in a temporary game folder, so that folder is written before the nodes exist and stays
 * until they are drawn. RunSceneSheet pairs each path on the command line with the function that
 * makes its sheet, and WriteSheet turns the outcome into an exit code.
 */
#include "tools/scene_sheet/scene_sheet.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "graphics/psx_image_reader.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "scene/line_node.h"
#include "scene/outline_node.h"
#include "scene/sequence_animation_node.h"
#include "script/values/command_value.h"
#include "tools/fixtures/psx_image_writer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/scene_sheet/sheet_nodes.h"
#include "tools/scene_sheet/show_style_sheet.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

using test::Bytes;
using test::PsxFixture;
using test::PsxLayerFixture;
using test::WritePsxImage;

using sheet::DrawTree;
using sheet::kPageHeight;
using sheet::kSheetWidth;
using sheet::Place;

// Only the height of the sheet follows from this. The second page is moved down by its own page
// node, so a further page needs an offset as well as a higher count.
constexpr int32_t kPageCount = 2;

// Each style gets a box of 80 x 60 and an outline of the same size at the same place, which shows
// how far the outline reaches beyond or into its area. The colour table is indexed by style and
// needs an entry for each one from kDecorNone to kDecorFlicker.
void AddOutlines(CNode& root) {
  const uint32_t colors[] = {0xFFFFFFFFu, 0xFFFF6060u, 0xFF60FF60u, 0xFF6060FFu, 0xFFFFFF60u, 0xFF60FFFFu,
                             0xFFFF60FFu, 0xFFFFA040u, 0xFFA0A0FFu, 0xFFFFFFFFu, 0xFF80FF80u};
  for (int style = kDecorNone; style <= kDecorFlicker; ++style) {
    // Counted from the first style, six to a row: i = 7 falls in column 1 of row 1, at x = 30 +
    // 128 = 158 and y = 24 + 104 = 128.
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
    // A z of 1 draws the outline over its box, which has z 0.
    Place(root, "outline" + std::to_string(i), std::make_unique<COutlineNode>(x, y, 1, settings));
  }
}

// One column for each shape and one row for each way of connecting. The points span 140 x 80, so
// steps of 156 and 96 leave a gap of 16 both ways.
void AddLines(CNode& root) {
  const double points[][2] = {{0, 80}, {30, 0}, {60, 60}, {90, 10}, {120, 70}, {140, 30}};
  for (int shape = kLinePoint; shape <= kLineBSpline; ++shape) {
    for (int connect = kConnectNormal; connect <= kConnectLoop; ++connect) {
      const double x = 20 + (shape - kLinePoint) * 156;
      const double y = 236 + (connect - kConnectNormal) * 96;
      auto line = std::make_unique<CLineNode>(x, y, 0, shape, connect, true, 0xFFFFE080u, kBlendNormal);
      CLineNode& added = Place(root, "line" + std::to_string(shape) + std::to_string(connect), std::move(line));
      for (size_t p = 0; p < std::size(points); ++p) {
        // The points are given as child nodes, so their coordinates count from the line's own
        // position and one table serves every line.
        Place(added, "p" + std::to_string(p), std::make_unique<CNode>(points[p][0], points[p][1], 0));
      }
    }
  }
}

// The two copies differ only in the adaptive setting, so a difference between them comes from that
// alone. The uneven scale turns the 60 x 60 box into 120 x 90, which shows whether the outline is
// stretched with its parent.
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
      // Cells are numbered along the rows: x = 50, y = 30 lies in column 2 of row 1, so cell = 2 +
      // 4 = 6.
      const uint32_t cell = static_cast<uint32_t>(x / 24 + 4 * (y / 24));
      const bool diagonal = x % 24 == y % 24;
      // The last term keeps each channel at 0x40 or more, so cell 0 comes out as 0xFF404040 and
      // not black. Cell 1 becomes 0xFF5F6F7F.
      picture->GetRow(y)[x] = diagonal ? 0xFFFFFFFFu : 0xFF000000u | (cell * 0x1F2F3Fu & 0xFFFFFFu) | 0x404040u;
    }
  }
  return picture;
}

// Shows each cell of the sprite sheet once, in the same 4 x 2 order, with the odd ones mirrored;
// the white diagonal makes the mirroring visible. The 24 x 24 cells are doubled to 48 x 48, which
// fits the steps of 72 and 60.
void AddCells(CNode& root) {
  for (int32_t i = 0; i < 8; ++i) {
    auto node =
        std::make_unique<CAnimationNode>(480 + (i % 4) * 72, 440 + (i / 4) * 60, 0, CFilePath(), kBlendNormal, false);
    // The node takes over the picture, so each one gets a fresh copy. The empty path above means
    // that no file is named.
    node->SetPicture(SpriteSheet());
    node->SetSourceInts(0, 0, 24, 24);
    // Column first, then row: i = 5 selects column 1 of row 1.
    node->SelectCell(i % 4, i / 4);
    node->SetScale(2, 2);
    node->SetFlipH(i % 2 == 1);
    Place(root, "cell" + std::to_string(i), std::move(node));
  }
}

// The root is started and shown by hand because Place does this only for the nodes put under a
// parent. Drawing comes last, when the tree is complete.
void DrawNodeKindsPage(CImage32& sheet) {
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  AddOutlines(root);
  AddLines(root);
  AddZoomedFrames(root);
  AddCells(root);
  DrawTree(root, sheet);
}

// The rectangle holds left, top, right and bottom, with the last two just past the layer: left 20
// and width 56 give right 76. The pixel function gets coordinates within the layer, not on the
// canvas, and is called row by row, which is the order of the pixels in the record.
PsxLayerFixture PixelLayer(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height,
                           uint32_t blend, uint32_t (*pixel)(int32_t x, int32_t y)) {
  PsxLayerFixture layer;
  layer.name = name;
  layer.rect[0] = left;
  layer.rect[1] = top;
  layer.rect[2] = left + width;
  layer.rect[3] = top + height;
  layer.width = static_cast<uint32_t>(width);
  layer.height = static_cast<uint32_t>(height);
  layer.hasAlpha = 1;
  layer.value = blend;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) layer.pixels.push_back(pixel(x, y));
  }
  return layer;
}

// A group record has no pixels of its own; its rectangle, size and blend value stay at the
// fixture's defaults.
PsxLayerFixture GroupLayer(uint32_t kind, const std::string& name) {
  PsxLayerFixture layer;
  layer.kind = kind;
  layer.name = name;
  return layer;
}

// A 96 x 64 layered picture. The tree is built from the last record to the
// first and each record's index is its z, so the bottom layer comes first and
// a group's end record before its layers, its start after them: a gradient
// "back" under the group "face", which holds a "disc" with soft edges, a
// half-opaque "shade", an additive "glow" and a hidden red "mark".
Bytes LayeredPicture() {
  PsxFixture file;
  file.canvas[0] = 96;
  file.canvas[1] = 64;
  PsxLayerFixture mark = PixelLayer("mark", 4, 4, 16, 16, kBlendNormal, [](int32_t, int32_t) { return 0xFFFF0000u; });
  // The layer stays in the file with its pixels, so the reader still has to deal with a record
  // that is not to be seen.
  mark.visible = 0;
  PsxLayerFixture shade = PixelLayer("shade", 20, 36, 56, 20, kBlendNormal, [](int32_t, int32_t) { return 0xFF000000u; });
  shade.opacity = 128;
  file.layers = {
      PixelLayer("back", 0, 0, 96, 64, kBlendNormal,
                 [](int32_t x, int32_t y) {
                   // The largest values are 95 * 2 = 190 and 63 * 3 = 189, so neither term spills
                   // out of its byte into the next channel.
                   return 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 3) << 8 | 0x60u;
                 }),
      GroupLayer(CPsxLayer::kGroupEnd, ""),
      PixelLayer("disc", 24, 8, 48, 48, kBlendNormal,
                 [](int32_t x, int32_t y) {
                   const int32_t d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
                   // Opaque within a radius of 20 (400 squared), then fading to nothing at 24
                   // (576), with 176 as the difference. At x = 46, y = 26 the squared distance is
                   // 484 + 4 = 488, so alpha = 88 * 255 / 176 = 127.
                   const uint32_t alpha = d2 < 400 ? 255u : d2 < 576 ? static_cast<uint32_t>(576 - d2) * 255u / 176u : 0u;
                   return alpha << 24 | 0xF0C060u;
                 }),
      shade,
      PixelLayer("glow", 52, 8, 24, 24, kBlendAdd,
                 [](int32_t x, int32_t y) { return (x + y) % 8 < 4 ? 0xFF4060C0u : 0xFF000000u; }),
      mark,
      GroupLayer(CPsxLayer::kGroupStart, "face"),
  };
  return WritePsxImage(file);
}

// A 16 x 24 figure: a head over a body of the colour, the head leaning
// towards the side it walks to.
Bytes Figure(uint32_t color, int32_t lean) {
  CImage32 picture;
  picture.CreateFilled(16, 24, 0);
  // The picture starts fully transparent, and this marks its alpha as meaningful, so the area
  // around the figure is kept as see-through.
  picture.SetHasAlpha(true);
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t hx = x - 8 - lean;
      const bool head = y < 8 && hx * hx + (y - 4) * (y - 4) <= 12;
      const bool body = y >= 9 && x >= 4 && x < 12;
      if (head) picture.GetRow(y)[x] = 0xFFFFFFFFu;
      if (body) picture.GetRow(y)[x] = color;
    }
  }
  std::vector<uint8_t> png;
  EncodePng(&picture, png);
  return png;
}

// Both definition forms: statements naming pictures and actions, and a bare
// list that becomes the repeating action "Main".
void WriteSheetArchive(const CTempGameFolder& folder) {
  // The pair 8, 24 is the middle of the bottom edge of a 16 x 24 figure. Both definitions name the
  // pictures without a folder, and the pictures lie beside them in the same archive.
  const std::string statements =
      "image \"stand\", \"a.png\", 8, 24\r\n"
      "image \"step\", \"b.png\", 8, 24\r\n"
      "action Walk, repeat = true, interval = 100 {\r\n"
      "  image \"stand\" image \"step\" blank 1 image \"step\", flip_h = true image \"stand\", flip_v = true\r\n"
      "}\r\n";
  const std::string list = "\"a.png\", 8, 24\r\n#Blank 1\r\n\"c.png\", 8, 24\r\n#Interval 2\r\n\"b.png\", 8, 24\r\n";
  // The nodes address these entries as "sheet\\layers.psx" and so on, where the folder part is the
  // archive's name without its extension. Renaming the archive or an entry means changing those
  // paths too.
  folder.WriteFile("sheet.dat", BuildPackArchive(kPackFormatV5, "sheet.dat",
                                                 {{"layers.psx", LayeredPicture()},
                                                  {"a.png", Figure(0xFF60A0FFu, -2)},
                                                  {"b.png", Figure(0xFFFF8040u, 2)},
                                                  {"c.png", Figure(0xFF80FF80u, 0)},
                                                  {"walk.txt", Bytes(statements.begin(), statements.end())},
                                                  {"list.txt", Bytes(list.begin(), list.end())}}));
}

// The layered picture as a tree, and the same tree with its group hidden.
void AddLayerTrees(CNode& page) {
  // The canvas of 96 x 64 becomes 336 x 224 at this scale, so a step of 392 leaves 56 pixels
  // between the two trees.
  for (int hideGroup = 0; hideGroup < 2; ++hideGroup) {
    CImageNode& tree = Place(page, "layers" + std::to_string(hideGroup),
                             std::make_unique<CImageNode>(24 + hideGroup * 392, 24, 0, CFilePath("sheet\\layers.psx"),
                                                          kBlendNormal, false));
    tree.SetScale(3.5, 3.5);
    // The name is the one LayeredPicture gives to the group's start record, so the two have to
    // change together.
    if (hideGroup != 0) tree.FindDescendant("face")->SetVisible(false, false);
  }
}

// One row of an action: a node for each moment, each advanced by its own time.
template <typename Node, typename... Settings>
void AddFrameRow(CNode& page, const std::string& name, double feet, uint32_t step, const std::string& action,
                 Settings... settings) {
  for (int32_t i = 0; i < 8; ++i) {
    Node& node = Place(page, name + std::to_string(i), std::make_unique<Node>(48 + i * 96, feet, 0, settings...));
    node.SetScale(3, 3);
    // Sent before the update, so that the time below runs in the chosen action. An empty name
    // sends nothing and leaves the node with what its file starts by itself.
    if (!action.empty()) node.OnCommand(CCommandValue(action));
    node.Update(static_cast<uint32_t>(i) * step);
  }
}

// "Walk" of the statements every 100 ms; the bare list's "Main" every 33 ms;
// the same list on the node with its own rate, 50 ms a frame, played once.
void AddSequenceRows(CNode& page) {
  AddFrameRow<CSequenceAnimationNode>(page, "walk", 330, 100, "Walk", CFilePath("sheet\\walk.txt"), true,
                                      kBlendNormal, false);
  AddFrameRow<CSequenceAnimationNode>(page, "list", 480, 33, "", CFilePath("sheet\\list.txt"), true, kBlendNormal,
                                      false);
  AddFrameRow<CSequenceAnimationExNode>(page, "ex", 580, 50, "", CFilePath("sheet\\list.txt"), 50.0, false, true,
                                        kBlendNormal, false);
}

void DrawFileNodesPage(CImage32& sheet) {
  // Declared before the root, so it is destroyed after it and the files outlast the nodes that use
  // them.
  const CTempGameFolder folder;
  WriteSheetArchive(folder);
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  // Moves everything below it down by one page, so the two functions called next can use
  // coordinates from the top of their own page: a row at 330 lands at 930 on the sheet.
  CNode& page = Place(root, "page", std::make_unique<CNode>(0, kPageHeight, 0));
  AddLayerTrees(page);
  AddSequenceRows(page);
  DrawTree(root, sheet);
}

}  // namespace

void MakeSceneSheet(CImage32& sheet) {
  // Filled here and not in the page functions, because a second fill would wipe out the first
  // page.
  sheet.CreateFilled(kSheetWidth, kPageHeight * kPageCount, 0xFF181818u);
  DrawNodeKindsPage(sheet);
  DrawFileNodesPage(sheet);
}

namespace {

// Nothing is written unless the whole sheet was made, so a failure while drawing leaves an
// existing file at the path as it was.
int WriteSheet(void (*make)(CImage32&), const std::string& path, std::ostream& out, std::ostream& err) {
  CImage32 sheet;
  try {
    make(sheet);
  } catch (const std::exception& error) {
    // A temporary game folder could not be made or written.
    err << "scene_sheet: " << error.what() << "\n";
    return 1;
  }
  // A code other than 0 means that the reason has already been printed to err, so it is only
  // passed on.
  if (const int written = WritePngOutput(sheet, path, "scene_sheet", err)) return written;
  out << "scene_sheet: written to " << path << "\n";
  return 0;
}

}  // namespace

int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Has to come before the general check, which refuses every argument that starts with two
  // dashes.
  if (args.size() == 2 && args[0] == "--styles") return WriteSheet(MakeShowStyleSheet, args[1], out, err);
  // Searching backwards from position 0 can match only at the start: "--x" counts as an option,
  // while "a--b" and "-x" do not.
  const bool option = std::any_of(args.begin(), args.end(), [](const std::string& arg) { return arg.rfind("--", 0) == 0; });
  if (args.empty() || args.size() > 3 || option) {
    err << "usage: scene_sheet OUT.png [EFFECTS.png [PARTICLES.png]] | scene_sheet --styles OUT.png\n";
    return 2;
  }
  // In the order of the paths on the command line. The limit of three arguments above is the
  // length of this table, so the two go together.
  void (*const makers[])(CImage32&) = {MakeSceneSheet, MakeEffectSheet, MakeParticleSheet};
  for (size_t i = 0; i < args.size(); ++i) {
    const int result = WriteSheet(makers[i], args[i], out, err);
    // Stops at the first failure; sheets already written stay in place.
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace kvq
