/*
 * Draws the program icon at each supported size and checks sample points and opacity, then checks
 * that installing it registers the same pictures. The second test redraws every installed size
 * with the drawing function the first one checks, and compares pixel by pixel.
 */
#include "engine/program_icon.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "platform/program_icon.h"

namespace kvq {
namespace {

// Every size shows the same lantern: clear corners, the night-blue plate, a
// warm light in the middle, and nothing half transparent.
TEST(ProgramIconTest, EverySizeShowsTheLanternOnItsPlate) {
  for (const int size : kProgramIconSizes) {
    CImage32 picture;
    DrawProgramIcon(picture, size);
    ASSERT_EQ(picture.GetWidth(), size);
    ASSERT_EQ(picture.GetHeight(), size);
    EXPECT_EQ(picture.GetPixel(0, 0), 0u) << size;
    EXPECT_EQ(picture.GetPixel(size - 1, size - 1), 0u) << size;
    // Sample points are given on a 48-unit grid and scaled with integer division: size 48 reads
    // (3, 40), size 16 would read (1, 13).
    EXPECT_EQ(picture.GetPixel(size * 3 / 48, size * 40 / 48), 0xFF1C2A5Au) << size << ": the plate";
    const uint32_t light = picture.GetPixel(size / 2, size * 22 / 48);
    EXPECT_GT(light >> 16 & 0xFF, 0xE0u) << size << ": the light";
    EXPECT_GT(light >> 8 & 0xFF, 0x90u) << size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint32_t alpha = picture.GetPixel(x, y) >> 24;
        EXPECT_TRUE(alpha == 0 || alpha == 0xFF) << size << " at " << x << "," << y;
      }
    }
  }
}

TEST(ProgramIconTest, InstallingGivesTheWindowsEverySize) {
  // Emptied first, so that pictures left by an earlier installation cannot satisfy the checks.
  SetProgramIcon({});
  InstallProgramIcon();
  const std::vector<CIconPicture>& icon = GetProgramIcon();
  ASSERT_EQ(icon.size(), std::size(kProgramIconSizes));
  for (size_t i = 0; i < icon.size(); ++i) {
    EXPECT_EQ(icon[i].size, kProgramIconSizes[i]);
    CImage32 picture;
    DrawProgramIcon(picture, icon[i].size);
    EXPECT_EQ(icon[i].pixels, std::vector<uint32_t>(picture.GetPixels(), picture.GetPixels() + icon[i].size * icon[i].size));
  }
}

}  // namespace
}  // namespace kvq
