#include "tools/demo_save_pictures/demo_save_pictures.h"

#include <algorithm>
#include <cstdint>

#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "tools/demo_picture/demo_picture.h"
#include "tools/drawing/picture_table.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"
#include "tools/fixtures/block_letters.h"

namespace kvq {
namespace {

constexpr uint32_t kInk = 0xFF1C2450u;
constexpr uint32_t kPaper = 0xFFE8ECF6u;
constexpr uint32_t kAccent = 0xFF3A5CB0u;
constexpr uint32_t kLight = 0xFFFFE8A0u;
constexpr uint32_t kDim = 0xFF707888u;
constexpr int kDot = 2;
// The controls that every gallery screen shares (page tabs, KEEP, EXIT, ALL) take no screen's
// colour: slate plates that sit as well on the blue slots as on the brown, green or violet cells.
constexpr uint32_t kControlFrame = 0xFF8A90A0u;
constexpr uint32_t kControlPlate = 0xFF2A2E3Au;
constexpr uint32_t kControlDown = 0xFF1A1C24u;
constexpr uint32_t kControlLitPlate = 0xFF4A5064u;

// A framed plate: frame colour around, plate colour inside.
void Plate(CImage32& picture, int width, int height, uint32_t frame, uint32_t plate, int border = 2) {
  StartPicture(picture, width, height, frame);
  FillPlaced(picture, plate, border, border, width - 2 * border, height - 2 * border);
  MakeOpaque(picture);
}

void Labelled(CImage32& picture, int width, int height, uint32_t frame, uint32_t plate, const std::string& text,
              uint32_t colour, int shift = 0) {
  Plate(picture, width, height, frame, plate);
  DrawCentredBlockLetters(picture, text, kDot, colour, shift);
  MakeOpaque(picture);
}

// A page tab: the tabs of a screen stand at one place, so each picture holds its tab below the
// ones before it (50 x 28 each, 30 pixels apart) and is clear elsewhere.
void Tab(CImage32& picture, int page, const char* text, bool focus) {
  CImage32 tab;
  Labelled(tab, 50, 28, focus ? kLight : kControlFrame, focus ? kControlLitPlate : kControlPlate, text,
           focus ? kLight : kPaper);
  StartPicture(picture, 50, 88, 0);
  for (int y = 0; y < 28; ++y) {
    const uint32_t* from = tab.GetRow(y);
    std::copy(from, from + 50, picture.GetRow(30 * page + y));
  }
}

// A shared control's plate of the size: normal ('a'), down ('b') or lit under the pointer ('c').
void Control(CImage32& picture, int width, int height, const char* text, char look) {
  const bool focus = look == 'c';
  const bool down = look == 'b';
  Labelled(picture, width, height, focus ? kLight : kControlFrame,
           down ? kControlDown : (focus ? kControlLitPlate : kControlPlate), text, focus ? kLight : kPaper,
           down ? 1 : 0);
}

// A bar button of the side column.
void Bar(CImage32& picture, const char* text, char look) { Control(picture, 100, 20, text, look); }

// A slot's frame: 108 x 108 with the thumbnail's window left open at (12, 20).
void Panel(CImage32& picture, uint32_t frame, uint32_t plate) {
  Plate(picture, 108, 108, frame, plate, 3);
  picture.SetHasAlpha(true);
  // The window: the thumbnail shows through.
  const CIntRect window{12, 20, 12 + 84, 20 + 63};
  picture.Fill(0, &window);
}

void Thumb(CImage32& picture, const char* first, const char* second, uint32_t plate) {
  StartPicture(picture, 84, 63, plate);
  MakeOpaque(picture);
  DrawBlockLettersCentredAcross(picture, first, 20, 1, kDim);
  DrawBlockLettersCentredAcross(picture, second, 34, 1, kDim);
  MakeOpaque(picture);
}

void Title(CImage32& picture, const char* text) {
  StartPicture(picture, 240, 40, 0);
  FillPlaced(picture, kInk, 0, 0, 240, 40);
  FillPlaced(picture, kAccent, 0, 34, 240, 6);
  DrawCentredBlockLetters(picture, text, 3, kPaper);
  MakeOpaque(picture);
}

// The question of a confirmation panel, dark letters on the panel's paper.
void Question(CImage32& picture, const char* text) {
  StartPicture(picture, 280, 24, kPaper);
  DrawCentredBlockLetters(picture, text, kDot, kInk);
  MakeOpaque(picture);
}

// A scene of the story at thumbnail size, for saves that carry no picture of their own.
void SceneThumb(CImage32& picture, const char* scene) {
  CImage32 full;
  MakeDemoPictureForFileName(full, scene);
  CImage32 half;
  half.Create(full.GetWidth() / 2, full.GetHeight() / 2);
  StretchImageSmooth(half, nullptr, full, nullptr, nullptr);
  picture.Create(84, 63);
  StretchImageSmooth(picture, nullptr, half, nullptr, nullptr);
  MakeOpaque(picture);
}

// The evening's room: the room at thumbnail size under the chapter's warm plate (40 %).
void SunsetThumb(CImage32& picture) {
  SceneThumb(picture, "room.png");
  constexpr uint32_t kGlow = 0xF08838u;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    uint32_t* row = picture.GetRow(y);
    std::for_each(row, row + picture.GetWidth(), [](uint32_t& pixel) {
      uint32_t mixed = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t under = pixel >> shift & 0xFF;
        const uint32_t over = kGlow >> shift & 0xFF;
        mixed |= (under * 6 + over * 4 + 5) / 10 << shift;
      }
      pixel = mixed;
    });
  }
}

// The pad beside the cells where pieces wait: a dark slate with a dashed edge, named at its top
// and saying what it is for.
void Pad(CImage32& picture) {
  Plate(picture, 70, 348, kControlFrame, kControlPlate);
  for (int y = 40; y < 340; y += 12) {
    FillPlaced(picture, kDim, 6, y, 2, 6);
    FillPlaced(picture, kDim, 62, y, 2, 6);
  }
  FillPlaced(picture, kControlLitPlate, 2, 2, 66, 28);
  DrawBlockLettersCentredAcross(picture, "PAD", 9, kDot, kLight);
  static const char* const kHint[] = {"DRAG", "CELLS", "HERE"};
  for (int line = 0; line < 3; ++line) DrawBlockLettersCentredAcross(picture, kHint[line], 156 + line * 14, 1, kPaper);
  MakeOpaque(picture);
}

// A cell's balloon: the screen puts its picture and text in the lower part, so the plate leaves
// the top clear; the gallery script sets the balloon down beside its cell, below the page title
// and the tabs.
void BalloonBase(CImage32& picture) {
  CImage32 plate;
  Plate(plate, 150, 58, kAccent, kPaper);
  StartPicture(picture, 150, 80, 0);
  for (int y = 0; y < 58; ++y) {
    const uint32_t* from = plate.GetRow(y);
    std::copy(from, from + 150, picture.GetRow(22 + y));
  }
}

const CPictureTable& Pictures() {
  static const CPictureTable pictures({
      {"graphic_tab01.png", [](CImage32& p) { Tab(p, 0, "I", false); }},
      {"graphic_tab01_f.png", [](CImage32& p) { Tab(p, 0, "I", true); }},
      {"graphic_tab02.png", [](CImage32& p) { Tab(p, 1, "II", false); }},
      {"graphic_tab02_f.png", [](CImage32& p) { Tab(p, 1, "II", true); }},
      {"graphic_tab03.png", [](CImage32& p) { Tab(p, 2, "III", false); }},
      {"graphic_tab03_f.png", [](CImage32& p) { Tab(p, 2, "III", true); }},
      {"position_s_a.png", [](CImage32& p) { Bar(p, "KEEP", 'a'); }},
      {"position_s_b.png", [](CImage32& p) { Bar(p, "KEEP", 'b'); }},
      {"position_s_c.png", [](CImage32& p) { Bar(p, "KEEP", 'c'); }},
      {"exit_s_a.png", [](CImage32& p) { Bar(p, "EXIT", 'a'); }},
      {"exit_s_b.png", [](CImage32& p) { Bar(p, "EXIT", 'b'); }},
      {"exit_s_c.png", [](CImage32& p) { Bar(p, "EXIT", 'c'); }},
      {"pad.png", [](CImage32& p) { Pad(p); }},
      {"bar_i.png", [](CImage32& p) { Labelled(p, 100, 20, kDim, 0xFF404040u, "", kDim); }},
      {"projector.png", [](CImage32& p) { Control(p, 48, 40, "ALL", 'a'); }},
      {"projector_f.png", [](CImage32& p) { Control(p, 48, 40, "ALL", 'c'); }},
      {"save_page01.png", [](CImage32& p) { Labelled(p, 150, 26, kAccent, kPaper, "PAGE I", kInk); }},
      {"save_page02.png", [](CImage32& p) { Labelled(p, 150, 26, kAccent, kPaper, "PAGE II", kInk); }},
      {"save_page03.png", [](CImage32& p) { Labelled(p, 150, 26, kAccent, kPaper, "PAGE III", kInk); }},
      {"load_title.png", [](CImage32& p) { Title(p, "LOAD"); }},
      {"save_title.png", [](CImage32& p) { Title(p, "SAVE"); }},
      {"save_panel.png", [](CImage32& p) { Panel(p, kAccent, kInk); }},
      {"save_panel2.png", [](CImage32& p) { Panel(p, 0xFFB06030u, kInk); }},
      {"save_clippanel.png", [](CImage32& p) { Panel(p, kLight, 0xFF304060u); }},
      {"thumb_prologue.png", [](CImage32& p) { SceneThumb(p, "room.png"); }},
      {"thumb_evening.png", [](CImage32& p) { SunsetThumb(p); }},
      {"thumb_night.png", [](CImage32& p) { SceneThumb(p, "street.png"); }},
      {"thumb_save_nodata.png", [](CImage32& p) { Thumb(p, "NO", "DATA", 0xFF2A3040u); }},
      {"thumb_save_broken.png", [](CImage32& p) { Thumb(p, "DAMAGED", "FILE", 0xFF502828u); }},
      {"balloon_base.png", [](CImage32& p) { BalloonBase(p); }},
      {"playdata_logo.png", [](CImage32& p) { Labelled(p, 120, 18, kPaper, kPaper, "PLAY DATA", kAccent); }},
      {"flash_panel.png", [](CImage32& p) { Plate(p, 108, 108, 0xFFFFFFFFu, 0xFFFFFFFFu); }},
      {"caution_load.png", [](CImage32& p) { Question(p, "LOAD THIS GAME"); }},
      {"caution_save.png", [](CImage32& p) { Question(p, "SAVE HERE"); }},
      {"caution_overwrite.png", [](CImage32& p) { Question(p, "SAVE OVER THIS GAME"); }},
      {"caution_delete.png", [](CImage32& p) { Question(p, "DELETE THIS GAME"); }},
      {"caution_unkept.png", [](CImage32& p) { Question(p, "KEEP THE NEW ORDER"); }},
      {"caution_kept.png", [](CImage32& p) { Question(p, "THE ORDER IS KEPT"); }},
      {"caution_play.png", [](CImage32& p) { Question(p, "REPLAY THIS SCENE"); }},
      {"caution_serial.png", [](CImage32& p) { Question(p, "REPLAY EVERY SCENE"); }},
      {"caution_base.png", [](CImage32& p) { Plate(p, 300, 130, kAccent, kPaper, 3); }},
      {"caution_short.png", [](CImage32& p) { Plate(p, 300, 84, kAccent, kPaper, 3); }},
      {"caution_yes.png", [](CImage32& p) { Labelled(p, 80, 24, kAccent, kInk, "YES", kPaper); }},
      {"caution_yes_f.png", [](CImage32& p) { Labelled(p, 80, 24, kLight, kAccent, "YES", kLight); }},
      {"caution_no.png", [](CImage32& p) { Labelled(p, 80, 24, kAccent, kInk, "NO", kPaper); }},
      {"caution_no_f.png", [](CImage32& p) { Labelled(p, 80, 24, kLight, kAccent, "NO", kLight); }},
  });
  return pictures;
}

}  // namespace

const std::vector<std::string>& DemoSavePictureNames() { return Pictures().GetNames(); }

bool MakeDemoSavePicture(CImage32& picture, const std::string& name) { return Pictures().Draw(picture, name); }

int RunDemoSavePictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunPictureFolderTool(args, "demo_save_pictures FOLDER", FolderRule::kMustExist, DemoSavePictureNames(),
                              MakeDemoSavePicture, out, err);
}

}  // namespace kvq
