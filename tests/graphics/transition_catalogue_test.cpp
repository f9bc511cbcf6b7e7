#include "graphics/transition_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/runtime_random.h"
#include "graphics/image32.h"
#include "tests/support/transition_driver.h"
#include "tools/transition_sheet/transition_sheet.h"

namespace kvq {
namespace {

using test::CTransitionDriver;
using test::Translation;
using u32 = std::uint32_t;

constexpr u32 kCatalogueBackground = 0x00000000;
constexpr u32 kCatalogueFill = 0xFF00FF00;
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
// The area sits this far inside the destination, so that what the
// distortions draw outside it is seen.
constexpr int32_t kMargin = 64;
// Seeds rand before each effect is made, so that the random routines repeat.
constexpr u32 kRandSeed = 20240611;

u32 Checksum(const CImage32& image) {
  // FNV-1a over the pixels, top row first.
  u32 hash = 2166136261u;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      hash = (hash ^ image.GetPixel(x, y)) * 16777619u;
    }
  }
  return hash;
}

// The destination rectangle of everything not the background; empty when nothing was drawn.
CIntRect DrawnBox(const CImage32& image) {
  CIntRect box{image.GetWidth(), image.GetHeight(), 0, 0};
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      if (image.GetPixel(x, y) == kCatalogueBackground) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box.IsEmpty() ? CIntRect{} : box;
}

bool IsBlank(const CImage32& image) { return DrawnBox(image).IsEmpty(); }

// Checks a frame against its stored checksum, or prints the table line
// when KVQ_PRINT_TRANSITION_CHECKSUMS is set (to store a reviewed frame).
void ExpectStoredChecksum(const std::map<std::string, u32>& stored, const std::string& name, const CImage32& frame) {
  const u32 checksum = Checksum(frame);
  if (std::getenv("KVQ_PRINT_TRANSITION_CHECKSUMS") != nullptr) {
    std::printf("      {\"%s\", 0x%08X},\n", name.c_str(), checksum);
    return;
  }
  const auto found = stored.find(name);
  ASSERT_NE(found, stored.end()) << "no stored frame of " << name;
  EXPECT_EQ(checksum, found->second) << name;
}

// One frame of a named transition on the sample, the area at (kMargin, kMargin).
class Frame {
 public:
  explicit Frame(const char* name) : m_name(name) {
    MakeTransitionSample(m_sample, kWidth, kHeight);
    m_picture.CreateFilled(kWidth + 2 * kMargin, kHeight + 2 * kMargin, kCatalogueBackground);
  }

  // A new effect for every frame unless kept: the driver seeds from rand.
  Frame& Picture(double progress, const CIntRect* clip = nullptr, BlendMode mode = kBlendNormal) {
    Driver().DrawImage(m_picture, m_at, m_sample, nullptr, clip, progress, 0xFFFFFFFF, mode);
    return *this;
  }
  Frame& Colour(double progress, const CIntRect* clip = nullptr) {
    Driver().DrawColor(m_picture, m_at, kCatalogueFill, kWidth, kHeight, clip, progress);
    return *this;
  }
  Frame& Clear() {
    m_picture.Fill(kCatalogueBackground, nullptr);
    return *this;
  }
  // Keeps one effect (and so one seed) for the following frames.
  Frame& KeepEffect() {
    Driver();
    m_keep = true;
    return *this;
  }

  const CImage32& Picture() const { return m_picture; }
  const CImage32& Sample() const { return m_sample; }
  // The bounds in destination coordinates.
  CIntRect Bounds(double progress) {
    CIntRect bounds = Driver().GetBounds(kWidth, kHeight, progress);
    bounds.Offset(kMargin, kMargin);
    return bounds;
  }

 private:
  CTransitionDriver& Driver() {
    if (!m_keep || !m_driver) {
      srand(kRandSeed);
      m_driver = std::make_unique<CTransitionDriver>(m_name);
    }
    return *m_driver;
  }

  const char* m_name;
  CImage32 m_sample;
  CImage32 m_picture;
  CDrawTransform m_at = Translation(kMargin, kMargin);
  std::unique_ptr<CTransitionDriver> m_driver;
  bool m_keep = false;
};

// The names scripts use, as the transform draw effect lists them.
const std::vector<std::string> kScriptNames = {
    "LinearDown", "LinearUp", "LinearLeft", "LinearRight", "RectCenter", "RectTopLeft", "RectTopRight",
    "RectBottomLeft", "RectBottomRight", "BoxCenter", "BoxTopLeft", "BoxTopRight", "BoxBottomLeft",
    "BoxBottomRight", "CircleTop", "CircleBottom", "CircleLeft", "CircleRight", "CircleCenter", "HoleTop",
    "HoleBottom", "HoleLeft", "HoleRight", "HoleCenter", "BlindRight", "BlindLeft", "BlindUp", "BlindDown",
    "BlindSlant", "CurtainLeft", "CurtainRight", "CurtainUp", "CurtainDown", "TerecoH", "TerecoV",
    "TerecoHDouble", "TerecoVDouble", "FanCenter", "FanTop", "FanBottom", "FanLeft", "FanRight",
    "FanCenterDouble", "ShaveAll", "ShaveDown", "ShaveUp", "ShaveLeft", "ShaveRight", "ShaveCircle", "ShaveHole",
    "DitherRegular", "DitherRandom", "TileLeftTop", "TurnH", "TurnV", "ShakeHLine", "ShakeVLine", "ShakeRect",
    "ScratchDown", "ScratchUp", "ScratchLeft", "ScratchRight", "FatH", "FatV", "SlimH", "SlimV", "Wave",
    "WaveSmall", "TensileLeft", "TensileRight", "TensileDown", "TensileUp", "Mosaic", "SlashH", "SlashV",
    "LinearTopLeft", "LinearTopRight", "LinearBottomLeft", "LinearBottomRight"};

TEST(TransitionCatalogueTest, HoldsEveryScriptNameOnce) {
  std::set<std::string> names;
  for (const TransitionRoutine& routine : GetTransitionRoutines()) names.insert(std::string(routine.name));
  EXPECT_EQ(GetTransitionRoutines().size(), 79u);
  EXPECT_EQ(names, std::set<std::string>(kScriptNames.begin(), kScriptNames.end()));
  for (const std::string& name : kScriptNames) {
    const TransitionRoutine* routine = FindTransitionRoutine(name);
    ASSERT_NE(routine, nullptr) << name;
    EXPECT_EQ(routine->name, name);
  }
  EXPECT_EQ(FindTransitionRoutine("lineardown"), nullptr);
  EXPECT_EQ(FindTransitionRoutine("LinearDown "), nullptr);
  EXPECT_EQ(FindTransitionRoutine(""), nullptr);
}

TEST(TransitionCatalogueTest, StartsRedrawClassesAndBounds) {
  const std::set<std::string> always = {"TurnH", "TurnV", "ShakeHLine", "ShakeVLine", "ShakeRect", "FatH", "FatV",
                                        "SlimH", "SlimV", "Wave",  "WaveSmall", "Mosaic"};
  const std::set<std::string> classTwo = {"ShaveAll", "ShaveDown", "ShaveUp", "ShaveLeft", "ShaveRight",
                                          "ShaveCircle", "ShaveHole", "DitherRandom", "ScratchDown", "ScratchUp",
                                          "ScratchLeft", "ScratchRight"};
  const std::set<std::string> classThree = {"ShakeHLine", "ShakeVLine", "ShakeRect"};
  const std::set<std::string> bounded = {"TurnH", "TurnV", "ShakeHLine", "ShakeVLine", "ShakeRect", "ScratchDown",
                                         "ScratchUp", "ScratchLeft", "ScratchRight", "FatH", "FatV", "SlimH",
                                         "SlimV", "Wave", "WaveSmall", "TensileLeft", "TensileRight", "TensileDown",
                                         "TensileUp", "Mosaic"};
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    EXPECT_EQ(routine.start == TransitionStart::Always, always.count(name) == 1) << name;
    const int expectedClass = classThree.count(name) ? 3 : classTwo.count(name) ? 2 : 1;
    EXPECT_EQ(routine.redrawClass, expectedClass) << name;
    EXPECT_EQ(routine.bounds != nullptr, bounded.count(name) == 1) << name;
  }
  // Shared bounds functions.
  EXPECT_EQ(FindTransitionRoutine("ScratchUp")->bounds, FindTransitionRoutine("ScratchDown")->bounds);
  EXPECT_EQ(FindTransitionRoutine("ScratchLeft")->bounds, FindTransitionRoutine("ScratchRight")->bounds);
  EXPECT_NE(FindTransitionRoutine("ScratchUp")->bounds, FindTransitionRoutine("ScratchLeft")->bounds);
  EXPECT_EQ(FindTransitionRoutine("SlimH")->bounds, FindTransitionRoutine("Mosaic")->bounds);
  EXPECT_EQ(FindTransitionRoutine("Wave")->bounds, FindTransitionRoutine("WaveSmall")->bounds);
}

TEST(TransitionCatalogueTest, ProgressZeroDrawsTheWholePicture) {
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    Frame frame(name.c_str());
    frame.Picture(0);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        ASSERT_EQ(frame.Picture().GetPixel(kMargin + x, kMargin + y), frame.Sample().GetPixel(x, y)) << name;
      }
    }
    EXPECT_EQ(DrawnBox(frame.Picture()), (CIntRect{kMargin, kMargin, kMargin + kWidth, kMargin + kHeight})) << name;
    // Drawn once: adding the picture to black gives its colours, not twice them.
    frame.Clear().Picture(0, nullptr, kBlendAdd);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        ASSERT_EQ(frame.Picture().GetPixel(kMargin + x, kMargin + y) & 0xFFFFFF,
                  frame.Sample().GetPixel(x, y) & 0xFFFFFF)
            << name;
      }
    }
    frame.Clear().Colour(0);
    EXPECT_EQ(DrawnBox(frame.Picture()), (CIntRect{kMargin, kMargin, kMargin + kWidth, kMargin + kHeight})) << name;
  }
}

// Unless done: nothing at 1. The turns show the picture as it is; the final
// frames of the other routines that always draw are stored with the sheet below.
TEST(TransitionCatalogueTest, ProgressOneDrawsTheFinalState) {
  Frame whole("LinearUp");
  whole.Picture(0);
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    Frame frame(name.c_str());
    frame.Picture(1);
    if (routine.start == TransitionStart::UnlessDone) {
      EXPECT_TRUE(IsBlank(frame.Picture())) << name;
      EXPECT_TRUE(IsBlank(frame.Clear().Colour(1).Picture())) << name;
    } else if (name == "TurnH" || name == "TurnV") {
      EXPECT_EQ(Checksum(frame.Picture()), Checksum(whole.Picture())) << name;
    }
  }
}

// The strips of the contact sheet (the transition_sheet tool), each at
// 0.25, 0.5, 0.75 and 1, as they were reviewed by eye when they were
// stored. Set KVQ_PRINT_TRANSITION_CHECKSUMS to print the table anew.
TEST(TransitionCatalogueTest, SheetStripsMatchTheirReviewedChecksums) {
  const std::map<std::string, u32> strips = {
      {"LinearUp", 0x891119AE},
      {"LinearDown", 0x07316902},
      {"LinearLeft", 0xB3525734},
      {"LinearRight", 0x4415E458},
      {"LinearTopLeft", 0xBF63C4B6},
      {"LinearTopRight", 0x16A101C0},
      {"LinearBottomLeft", 0xDC68C041},
      {"LinearBottomRight", 0xA926CFCB},
      {"RectCenter", 0x1AB43774},
      {"RectTopLeft", 0x96CA4180},
      {"RectTopRight", 0x612C0876},
      {"RectBottomLeft", 0x4CC6DBB8},
      {"RectBottomRight", 0x777DB0D4},
      {"BoxCenter", 0x07873722},
      {"BoxTopLeft", 0x18FE1FEB},
      {"BoxTopRight", 0x058C55EC},
      {"BoxBottomLeft", 0x71FA63A4},
      {"BoxBottomRight", 0x37475CF1},
      {"CircleTop", 0x2B6EF090},
      {"CircleBottom", 0x3E28D071},
      {"CircleLeft", 0xE2E70905},
      {"CircleRight", 0x3CBB731B},
      {"CircleCenter", 0xFA7A0568},
      {"HoleTop", 0xF815FF84},
      {"HoleBottom", 0x4560C2DD},
      {"HoleLeft", 0xD272D51D},
      {"HoleRight", 0xC60BB2B7},
      {"HoleCenter", 0xA5A28538},
      {"BlindRight", 0xFCF6A260},
      {"BlindLeft", 0xA2A706B9},
      {"BlindUp", 0x5C2F8244},
      {"BlindDown", 0xF1FC81FB},
      {"BlindSlant", 0xE9828D7F},
      {"CurtainLeft", 0xDAB44EE5},
      {"CurtainRight", 0x5B9E79A0},
      {"CurtainUp", 0xDB9EEED9},
      {"CurtainDown", 0x85F103C5},
      {"TerecoH", 0x6A901964},
      {"TerecoV", 0xF265E943},
      {"TerecoHDouble", 0xE543FFE3},
      {"TerecoVDouble", 0xC90FFF82},
      {"FanCenter", 0xD6D8D288},
      {"FanTop", 0xFB4DE1FC},
      {"FanBottom", 0x85388694},
      {"FanLeft", 0x16D4F667},
      {"FanRight", 0x06D75217},
      {"FanCenterDouble", 0xBF8D44B5},
      {"TileLeftTop", 0xEAFDBBAF},
      {"ShaveAll", 0x0644EF89},
      {"ShaveDown", 0xA8396C13},
      {"ShaveUp", 0x849A7984},
      {"ShaveLeft", 0x94B631E9},
      {"ShaveRight", 0xEDAD50C4},
      {"ShaveCircle", 0x77C3E329},
      {"ShaveHole", 0xCB61765E},
      {"DitherRegular", 0x207A0556},
      {"DitherRandom", 0xC39B1CD8},
      {"SlashH", 0x9B5AE9B1},
      {"SlashV", 0xA8944233},
      {"TurnH", 0x96863545},
      {"TurnV", 0x3F7086D1},
      {"ShakeHLine", 0xEE41B300},
      {"ShakeVLine", 0x573C180B},
      {"ShakeRect", 0x9E602162},
      {"ScratchDown", 0xC31DAE92},
      {"ScratchUp", 0x9583A405},
      {"ScratchLeft", 0x0D00B283},
      {"ScratchRight", 0x41507AC7},
      {"FatH", 0xBE7B5BFA},
      {"FatV", 0x96693831},
      {"SlimH", 0x63514E0F},
      {"SlimV", 0x51674908},
      {"Wave", 0x12381724},
      {"WaveSmall", 0xE1C3DDF4},
      {"TensileLeft", 0x8EA55FC0},
      {"TensileRight", 0xBEAF9724},
      {"TensileDown", 0x74BEBD7E},
      {"TensileUp", 0x87F68A8A},
      {"Mosaic", 0x30AFE4A8},
  };
  CImage32 sheet;
  const std::vector<double> progresses = TransitionSheetProgresses();
  MakeTransitionSheet(sheet, progresses);
  const auto routines = GetTransitionRoutines();
  for (size_t i = 0; i < routines.size(); ++i) {
    const CIntRect strip = TransitionSheetStrip(i, progresses.size());
    CImage32 pixels;
    ASSERT_EQ(pixels.Create(strip.Width(), strip.Height()), 0);
    for (int32_t y = 0; y < strip.Height(); ++y) {
      for (int32_t x = 0; x < strip.Width(); ++x) pixels.GetRow(y)[x] = sheet.GetPixel(strip.left + x, strip.top + y);
    }
    ExpectStoredChecksum(strips, std::string(routines[i].name), pixels);
  }
}

// Every routine stays within its bounds (the area for those without), and
// a colour rectangle covers exactly what the picture covers.
TEST(TransitionCatalogueTest, FramesStayInsideTheirBounds) {
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    for (double progress : {0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
      Frame frame(name.c_str());
      const CIntRect box = DrawnBox(frame.Picture(progress).Picture());
      if (box.IsEmpty()) continue;
      CIntRect bounds = frame.Bounds(progress);
      EXPECT_LE(bounds.left, box.left) << name << " at " << progress;
      EXPECT_LE(bounds.top, box.top) << name << " at " << progress;
      EXPECT_GE(bounds.right, box.right) << name << " at " << progress;
      EXPECT_GE(bounds.bottom, box.bottom) << name << " at " << progress;
    }
  }
}

TEST(TransitionCatalogueTest, ColourRectanglesCoverWhatPicturesCover) {
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    for (double progress : {0.3, 0.6}) {
      Frame picture(name.c_str());
      Frame colour(name.c_str());
      picture.Picture(progress);
      colour.Colour(progress);
      int64_t differences = 0;
      for (int32_t y = 0; y < picture.Picture().GetHeight(); ++y) {
        for (int32_t x = 0; x < picture.Picture().GetWidth(); ++x) {
          const bool byPicture = picture.Picture().GetPixel(x, y) != kCatalogueBackground;
          const bool byColour = colour.Picture().GetPixel(x, y) == kCatalogueFill;
          differences += byPicture != byColour;
        }
      }
      EXPECT_EQ(differences, 0) << name << " at " << progress;
    }
  }
}

// Inside a clip a frame is what it is without one: the routines that walk
// only the visible area still step the random stream for what they leave
// out. Two patterns depend on the clip by design: DitherRandom draws its
// numbers for visible pixels only, and ShakeRect steps the stream for one
// cell more in a hidden band than in a visible one when the width is a
// multiple of 4 (as here). Both are random from cell to cell, so a seam
// between two clips does not show.
TEST(TransitionCatalogueTest, ClipsCutFramesWithoutChangingThem) {
  const CIntRect clips[] = {
      {kMargin + 10, kMargin + 7, kMargin + 41, kMargin + 30},
      {0, kMargin + 20, kMargin + 13, 400},
      {kMargin + 50, 0, 400, kMargin + 5},
  };
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name(routine.name);
    if (name == "DitherRandom" || name == "ShakeRect") continue;
    for (double progress : {0.35, 0.7}) {
      Frame whole(name.c_str());
      whole.Picture(progress);
      for (const CIntRect& clip : clips) {
        Frame clipped(name.c_str());
        clipped.Picture(progress, &clip);
        int64_t differences = 0;
        for (int32_t y = 0; y < whole.Picture().GetHeight(); ++y) {
          for (int32_t x = 0; x < whole.Picture().GetWidth(); ++x) {
            const u32 expected = clip.Contains(x, y) ? whole.Picture().GetPixel(x, y) : kCatalogueBackground;
            differences += clipped.Picture().GetPixel(x, y) != expected;
          }
        }
        EXPECT_EQ(differences, 0) << name << " at " << progress << " clipped to " << clip.left << "," << clip.top;
      }
    }
  }
}

}  // namespace
}  // namespace kvq
