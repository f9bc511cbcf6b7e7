/*
 * Holds a table from picture name to a function that paints it, and serves both the list of names
 * and the drawing from it. The table is built on first use and stays for the rest of the run, so a
 * picture added there is listed, drawn and written to disk without further changes. Most painters
 * are framed cards with centred text; the others cut a window into a cell frame or shrink a story
 * picture.
 */
#include "tools/demo_gallery_pictures/demo_gallery_pictures.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "tools/demo_picture/demo_picture.h"
#include "tools/drawing/picture_table.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"
#include "tools/fixtures/block_letters.h"

namespace kvq {
namespace {

constexpr int kThumbWidth = 84;
constexpr int kThumbHeight = 63;
constexpr uint32_t kPaper = 0xFFF4F0E6u;
constexpr uint32_t kShade = 0xFF404452u;

// The colours of one gallery: its frame and its ink.
struct CLook {
  uint32_t frame;
  uint32_t ink;
};
constexpr CLook kPictures{0xFFB07838u, 0xFF4A2C10u};
constexpr CLook kMusic{0xFF3C8C5Au, 0xFF103A22u};
constexpr CLook kScenes{0xFF7A58B0u, 0xFF2A1850u};

// The fills leave their own alpha bytes: the opaque pixels are made opaque again.
void Settle(CImage32& picture) {
  for (int y = 0; y < picture.GetHeight(); ++y) {
    uint32_t* row = picture.GetRow(y);
    std::for_each(row, row + picture.GetWidth(), [](uint32_t& pixel) {
      // Pixels with alpha 0 are left alone, so transparent parts stay transparent; a pixel with
      // alpha 1 to 255 becomes fully opaque.
      if (pixel >> 24) pixel |= 0xFF000000u;
    });
  }
}

// A plate of the size, framed in the look's colour, with the text centred in its ink.
void Card(CImage32& picture, int width, int height, const CLook& look, const std::string& text, int dot) {
  // The whole picture starts in the frame colour, and the paper laid over it leaves a rim of 3
  // pixels.
  StartPicture(picture, width, height, look.frame);
  FillPlaced(picture, kPaper, 3, 3, width - 6, height - 6);
  DrawCentredBlockLetters(picture, text, dot, look.ink);
  Settle(picture);
}

// A cell's frame: 108 x 108 with the thumbnail's window open at (12, 20).
void Panel(CImage32& picture, const CLook& look) {
  picture.CreateFilled(108, 108, look.frame);
  picture.SetHasAlpha(true);
  FillPlaced(picture, look.ink, 6, 6, 96, 96);
  Settle(picture);
  const CIntRect window{12, 20, 12 + kThumbWidth, 20 + kThumbHeight};
  // Cut after both fills, which would otherwise cover it: columns 12 to 95 and rows 20 to 82
  // become fully transparent.
  picture.Fill(0, &window);
}

// A thumbnail: the story picture of that name, shrunk by taking every n-th pixel.
void Thumbnail(CImage32& picture, const std::string& storyPicture) {
  CImage32 full;
  MakeDemoPictureForFileName(full, storyPicture);
  picture.Create(kThumbWidth, kThumbHeight);
  picture.SetHasAlpha(false);
  for (int y = 0; y < kThumbHeight; ++y) {
    for (int x = 0; x < kThumbWidth; ++x) {
      // Multiplying before dividing keeps the steps even for sizes that are no multiple of the
      // thumbnail's. From a picture 800 wide, column 1 takes 800 / 84 = 9 and column 83 takes 790,
      // so the source's edge is not passed.
      picture.GetRow(y)[x] = full.GetPixel(x * full.GetWidth() / kThumbWidth, y * full.GetHeight() / kThumbHeight);
    }
  }
  Settle(picture);
}

using Painter = CPictureTable::Painter;

Painter CardOf(int width, int height, const CLook& look, const std::string& text, int dot) {
  // Everything is captured by value, because the painter stays in the table long after the
  // arguments, some of them temporaries, are gone.
  return [=](CImage32& picture) { Card(picture, width, height, look, text, dot); };
}

// The pictures one gallery names by its prefix.
void AddGallery(std::map<std::string, Painter>& painters, const std::string& prefix, const std::string& title,
                const CLook& look) {
  static const char* const kPageNames[] = {"PAGE I", "PAGE II", "PAGE III"};
  for (int page = 0; page < 3; ++page) {
    // The prefix goes into the name as it stands, capitals included: "Scene" gives
    // "System/Scene_page01.png", although that gallery's logo is "System/scene_logo.png".
    painters["System/" + prefix + "_page0" + std::to_string(page + 1) + ".png"] =
        CardOf(160, 26, look, kPageNames[page], 2);
  }
  painters["System/" + prefix + "_title.png"] = CardOf(240, 40, look, title, 3);
  painters["System/" + prefix + "_panel.png"] = [look](CImage32& picture) { Panel(picture, look); };
}

const CPictureTable& Pictures() {
  // The function in the brackets runs once, on the first call; later calls return the same table.
  static const CPictureTable pictures([] {
    std::map<std::string, Painter> all;
    AddGallery(all, "graphic", "PICTURES", kPictures);
    AddGallery(all, "music", "MUSIC", kMusic);
    AddGallery(all, "Scene", "SCENES", kScenes);
    all["System/graphic_logo.png"] = CardOf(100, 18, kPictures, "PICTURE", 2);
    all["System/music_logo.png"] = CardOf(100, 18, kMusic, "TRACK", 2);
    all["System/scene_logo.png"] = CardOf(100, 18, kScenes, "SCENE", 2);
    // Frame and ink share one colour here, so a locked entry shows a dark rim and dark letters on
    // the paper.
    all["System/thumb_cg_invalid.bmp"] = CardOf(kThumbWidth, kThumbHeight, {kShade, kShade}, "LOCKED", 1);
    all["System/thumb_scene_invalid.bmp"] = CardOf(kThumbWidth, kThumbHeight, {kShade, kShade}, "LOCKED", 1);
    all["System/gallery_total.bmp"] = [](CImage32& picture) {
      Card(picture, 108, 52, kPictures, "", 1);
      DrawBlockLetters(picture, "FOUND", 25, 8, 2, kPictures.ink);
      // Card settled the plate before these letters were drawn, so their pixels need settling as
      // well.
      Settle(picture);
    };
    for (const char* story : {"room.png", "street.png", "title.png"}) {
      // Copying the pointer is enough, since it points to a string literal that lasts for the
      // whole run.
      all[std::string("cg/thumb_") + story] = [story](CImage32& picture) { Thumbnail(picture, story); };
    }
    return all;
  }());
  return pictures;
}

}  // namespace

const std::vector<std::string>& DemoGalleryPictureNames() { return Pictures().GetNames(); }

bool MakeDemoGalleryPicture(CImage32& picture, const std::string& name) { return Pictures().Draw(picture, name); }

int RunDemoGalleryPictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunPictureFolderTool(args, "demo_gallery_pictures FOLDER", FolderRule::kMadeWhenMissing,
                              DemoGalleryPictureNames(), MakeDemoGalleryPicture, out, err);
}

}  // namespace kvq
