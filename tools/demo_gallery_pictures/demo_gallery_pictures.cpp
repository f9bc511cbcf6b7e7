#include "tools/demo_gallery_pictures/demo_gallery_pictures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "tools/demo_picture/demo_picture.h"
#include "tools/fixtures/block_letters.h"
#include "tools/fixtures/bmp_writer.h"
#include "tools/tool_arguments.h"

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

void Box(CImage32& picture, uint32_t colour, int x, int y, int width, int height) {
  CTransformParams place(x, y, 1.0, 1.0, 1.0, 0.0);
  FillBlended(picture, colour, place.GetDrawTransform(), width, height, nullptr, kBlendNormal);
}

// The fills leave their own alpha bytes: the opaque pixels are made opaque again.
void Settle(CImage32& picture) {
  for (int y = 0; y < picture.GetHeight(); ++y) {
    uint32_t* row = picture.GetRow(y);
    std::for_each(row, row + picture.GetWidth(), [](uint32_t& pixel) {
      if (pixel >> 24) pixel |= 0xFF000000u;
    });
  }
}

// A plate of the size, framed in the look's colour, with the text centred in its ink.
void Card(CImage32& picture, int width, int height, const CLook& look, const std::string& text, int dot) {
  picture.CreateFilled(width, height, look.frame);
  picture.SetHasAlpha(false);
  Box(picture, kPaper, 3, 3, width - 6, height - 6);
  const int textWidth = static_cast<int>(text.size()) * (kBlockLetterColumns + 1) * dot - dot;
  DrawBlockLetters(picture, text, (width - textWidth) / 2, (height - kBlockLetterRows * dot) / 2, dot, look.ink);
  Settle(picture);
}

// A cell's frame: 108 x 108 with the thumbnail's window open at (12, 20).
void Panel(CImage32& picture, const CLook& look) {
  picture.CreateFilled(108, 108, look.frame);
  picture.SetHasAlpha(true);
  Box(picture, look.ink, 6, 6, 96, 96);
  Settle(picture);
  for (int y = 20; y < 20 + kThumbHeight; ++y) std::fill_n(picture.GetRow(y) + 12, kThumbWidth, 0u);
}

// A thumbnail: the story picture of that name, shrunk by taking every n-th pixel.
void Thumbnail(CImage32& picture, const std::string& storyPicture) {
  CImage32 full;
  MakeDemoPictureForFileName(full, storyPicture);
  picture.Create(kThumbWidth, kThumbHeight);
  picture.SetHasAlpha(false);
  for (int y = 0; y < kThumbHeight; ++y) {
    for (int x = 0; x < kThumbWidth; ++x) {
      picture.GetRow(y)[x] = full.GetPixel(x * full.GetWidth() / kThumbWidth, y * full.GetHeight() / kThumbHeight);
    }
  }
  Settle(picture);
}

using Painter = std::function<void(CImage32&)>;

Painter CardOf(int width, int height, const CLook& look, const std::string& text, int dot) {
  return [=](CImage32& picture) { Card(picture, width, height, look, text, dot); };
}

// The pictures one gallery names by its prefix.
void AddGallery(std::map<std::string, Painter>& painters, const std::string& prefix, const std::string& title,
                const CLook& look) {
  static const char* const kPageNames[] = {"PAGE I", "PAGE II", "PAGE III"};
  for (int page = 0; page < 3; ++page) {
    painters["System/" + prefix + "_page0" + std::to_string(page + 1) + ".png"] =
        CardOf(160, 26, look, kPageNames[page], 2);
  }
  painters["System/" + prefix + "_title.png"] = CardOf(240, 40, look, title, 3);
  painters["System/" + prefix + "_panel.png"] = [look](CImage32& picture) { Panel(picture, look); };
}

const std::map<std::string, Painter>& Painters() {
  static const std::map<std::string, Painter> painters = [] {
    std::map<std::string, Painter> all;
    AddGallery(all, "graphic", "PICTURES", kPictures);
    AddGallery(all, "music", "MUSIC", kMusic);
    AddGallery(all, "Scene", "SCENES", kScenes);
    all["System/graphic_logo.png"] = CardOf(100, 18, kPictures, "PICTURE", 2);
    all["System/music_logo.png"] = CardOf(100, 18, kMusic, "TRACK", 2);
    all["System/scene_logo.png"] = CardOf(100, 18, kScenes, "SCENE", 2);
    all["System/thumb_cg_invalid.bmp"] = CardOf(kThumbWidth, kThumbHeight, {kShade, kShade}, "LOCKED", 1);
    all["System/thumb_scene_invalid.bmp"] = CardOf(kThumbWidth, kThumbHeight, {kShade, kShade}, "LOCKED", 1);
    all["System/gallery_total.bmp"] = [](CImage32& picture) {
      Card(picture, 108, 52, kPictures, "", 1);
      DrawBlockLetters(picture, "FOUND", 25, 8, 2, kPictures.ink);
      Settle(picture);
    };
    for (const char* story : {"room.png", "street.png", "title.png"}) {
      all[std::string("cg/thumb_") + story] = [story](CImage32& picture) { Thumbnail(picture, story); };
    }
    return all;
  }();
  return painters;
}

// The picture as a 24-bit BMP file.
std::vector<uint8_t> BmpBytes(const CImage32& picture) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(picture.GetHeight()));
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint32_t* row = picture.GetRow(y);
    rows[static_cast<size_t>(y)].assign(row, row + picture.GetWidth());
    for (uint32_t& pixel : rows[static_cast<size_t>(y)]) pixel &= 0xFFFFFFu;
  }
  return test::WriteBmp(test::BmpFromRows(40, 24, test::kBmpRgb, rows));
}

}  // namespace

const std::vector<std::string>& DemoGalleryPictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& entry : Painters()) all.push_back(entry.first);
    return all;
  }();
  return names;
}

bool MakeDemoGalleryPicture(CImage32& picture, const std::string& name) {
  const auto found = Painters().find(name);
  if (found == Painters().end()) return false;
  found->second(picture);
  return true;
}

int RunDemoGalleryPictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* const usage = "usage: demo_gallery_pictures FOLDER\n";
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << usage;
    return 0;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    err << usage;
    return 2;
  }
  for (const std::string& name : DemoGalleryPictureNames()) {
    CImage32 picture;
    MakeDemoGalleryPicture(picture, name);
    const std::filesystem::path path = std::filesystem::path(args[0]) / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const bool bmp = path.extension() == ".bmp";
    const int result = bmp ? WriteBytesOutput(BmpBytes(picture), path.string(), "demo_gallery_pictures", err)
                           : WritePngOutput(picture, path.string(), "demo_gallery_pictures", err);
    if (result != 0) return result;
    out << name << "\n";
  }
  return 0;
}

}  // namespace kvq
