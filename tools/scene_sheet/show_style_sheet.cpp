/*
 * Draws one page that shows how each entrance and exit style changes a small picture over time.
 * Every style gets a strip with one copy of the picture for each moment, and each copy is a
 * separate node advanced straight to its time. All strips hang under a single root, which is drawn
 * once at the end. The random generator is seeded before the strips are built, so the page comes
 * out the same on each run.
 */
#include "tools/scene_sheet/show_style_sheet.h"

#include <memory>
#include <string>

#include "foundation/runtime_random.h"
#include "graphics/blend_mode.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "scene/show_action.h"

namespace kvq {
namespace {

constexpr int32_t kStyleSheetWidth = 800;
constexpr int32_t kStyleSheetHeight = 600;
// Fifteen strips of 40 fill the height of 600, and two columns of 400 fill the width. That gives
// 30 places for the 29 strips.
constexpr int32_t kRows = 15;
constexpr int32_t kStripHeight = 40;
constexpr int32_t kColumnWidth = 400;
constexpr int32_t kTagWidth = 40;
// The tag and five cells take 40 + 5 * 64 = 360 of the 400 in a column, so 40 stay free on the
// right.
constexpr int32_t kStyleCellWidth = 64;
// Half the size of its cell each way, which leaves room for effects that enlarge or move the
// picture.
constexpr int32_t kPictureWidth = 32;
constexpr int32_t kPictureHeight = 20;
constexpr uint32_t kDuration = 1000;
// The last time equals kDuration, so the last cell shows the state once the effect has run its
// full length.
constexpr uint32_t kFrameTimes[] = {0, 250, 500, 750, 1000};

// The order decides which strip a style gets, and the length counts towards kShowStyleStripCount
// in the header.
const int kEnterStyles[] = {kEnterInstant,    kEnterFade,       kEnterTap,       kEnterTapSoft,  kEnterTapHard,
                            kEnterShock,      kEnterShockSoft,  kEnterShockHard, kEnterBound,    kEnterBoundSoft,
                            kEnterBoundHard,  kEnterExpand,     kEnterExpandSoft, kEnterExpandHard, kEnterShrink,
                            kEnterShrinkSoft, kEnterShrinkHard, kEnterPush,      kEnterPushSoft, kEnterPushHard,
                            kEnterShake,      kEnterShakeSoft,  kEnterShakeHard};
const int kExitStyles[] = {kExitInstant, kExitFade, kExitExpand, kExitBound, kExitTap, kExitShock};

// A framed picture with a diagonal, so that scaling and displacement show.
std::unique_ptr<CImage32> Pattern(uint32_t fill) {
  auto picture = std::make_unique<CImage32>();
  picture->Create(kPictureWidth, kPictureHeight);
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1;
      // Multiplied before dividing, since 20 / 32 alone would be 0. Column 16 gives 16 * 20 / 32 =
      // 10, the middle row.
      const bool diagonal = x * kPictureHeight / kPictureWidth == y;
      picture->GetRow(y)[x] = edge || diagonal ? 0xFFFFFFFFu : fill;
    }
  }
  return picture;
}

// Like Place, but showing is optional: a picture about to enter has to start hidden. The reference
// is taken before the pointer is moved, and the root then owns the node.
void AddNode(CNode& root, const std::string& name, std::unique_ptr<CNodeBase> node, bool show) {
  CNodeBase& added = *node;
  root.AddChild(name, std::move(node));
  added.Start();
  if (show) added.Show();
}

// One strip: the tag, then a cell per frame time with the picture under the effect at that time.
void AddStrip(CNode& root, int index, bool entrance, int style) {
  const CIntRect area = ShowStyleStripArea(index);
  const std::string prefix = "s" + std::to_string(index);
  const uint32_t tag = entrance ? 0xFF3060C0u : 0xFFC04030u;
  AddNode(root, prefix + "tag",
          std::make_unique<CColorNode>(area.left + 4, area.top + 4, 0, kTagWidth - 8, kStripHeight - 8, tag,
                                       kBlendNormal),
          true);
  for (size_t k = 0; k < std::size(kFrameTimes); ++k) {
    // Strip 16 starts at left 400, top 40, so its third cell (k = 2) begins at x = 400 + 40 + 128
    // = 568.
    const int32_t x = area.left + kTagWidth + static_cast<int32_t>(k) * kStyleCellWidth;
    const std::string name = prefix + "f" + std::to_string(k);
    // A z of -1 keeps the backing behind the picture. It is one pixel smaller on each side, which
    // leaves a thin line of background between cells.
    AddNode(root, name + "back",
            std::make_unique<CColorNode>(x + 1, area.top + 1, -1, kStyleCellWidth - 2, kStripHeight - 2, 0xFF303030u,
                                         kBlendNormal),
            true);
    auto picture = std::make_unique<CImageNode>(x + (kStyleCellWidth - kPictureWidth) / 2,
                                                area.top + (kStripHeight - kPictureHeight) / 2, 0, CFilePath(),
                                                kBlendNormal, false);
    picture->SetPicture(Pattern(entrance ? 0xFF4080FFu : 0xFFFF8040u));
    CImageNode& node = *picture;
    // Exit pictures are shown first, so that there is something to take away.
    AddNode(root, name, std::move(picture), !entrance);
    if (entrance) {
      node.AttachAction(CEnterAction(kDuration, style, false, nullptr));
    } else {
      node.AttachAction(CExitAction(kDuration, style, false, nullptr));
    }
    // At time 0 the node stays just as attaching the action left it.
    if (kFrameTimes[k] > 0) node.Update(kFrameTimes[k]);
  }
}

}  // namespace

// Strips run down the first column, then the second. Index 23, the first exit style, gives column
// 1 and row 8: left 400, top 320, right 800, bottom 360.
CIntRect ShowStyleStripArea(int index) {
  const int32_t left = (index / kRows) * kColumnWidth;
  const int32_t top = (index % kRows) * kStripHeight;
  return {left, top, left + kColumnWidth, top + kStripHeight};
}

void MakeShowStyleSheet(CImage32& sheet) {
  sheet.CreateFilled(kStyleSheetWidth, kStyleSheetHeight, 0xFF181818u);
  // The shake styles draw their offsets from the runtime generator's seed.
  kvq::srand(1);
  CNode root(0, 0, 0);
  root.Start();
  root.Show();
  // Runs on through both loops, so the exit strips follow the entrances without a gap.
  int index = 0;
  for (const int style : kEnterStyles) AddStrip(root, index++, true, style);
  for (const int style : kExitStyles) AddStrip(root, index++, false, style);
  const CDrawTransform identity;
  root.UpdateTransform(identity);
  root.Draw(sheet, identity, nullptr);
}

}  // namespace kvq
