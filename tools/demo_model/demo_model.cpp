/*
 * Makes a textured cube model and the wooden picture it uses, both in memory, and writes whichever
 * one the output's file name asks for. The model refers to the picture by name only, so each has
 * to be written by its own run. An unknown name yields no bytes, which RunDemoModel answers with
 * its usage text and exit code 2.
 */
#include "tools/demo_model/demo_model.h"

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "graphics/png_file.h"
#include "tools/fixtures/lwo_writer.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

constexpr int kSide = 64;
constexpr int kFrame = 6;
// Four planks of 13 rows fill the 52 rows between the frames exactly, so kSide, kFrame and kPlank
// have to change together.
constexpr int kPlank = 13;
constexpr uint32_t kFrameColour = 0xFF4A2E18u;
constexpr uint32_t kPlankLight = 0xFFC08850u;
constexpr uint32_t kPlankDark = 0xFF9A6A3Cu;
constexpr uint32_t kGap = 0xFF5A3A20u;

void Fill(CImage32& picture, int left, int top, int right, int bottom, uint32_t colour) {
  const CIntRect area{left, top, right, bottom};
  picture.Fill(colour, &area);
}

std::vector<uint8_t> CratePicture() {
  CImage32 picture;
  picture.CreateFilled(kSide, kSide, kFrameColour);
  for (int plank = 0; plank < 4; ++plank) {
    const int top = kFrame + plank * kPlank;
    Fill(picture, kFrame, top, kSide - kFrame, top + kPlank - 1, plank % 2 ? kPlankDark : kPlankLight);
    // The last of a plank's 13 rows is the dark gap, leaving 12 rows of wood.
    Fill(picture, kFrame, top + kPlank - 1, kSide - kFrame, top + kPlank, kGap);
  }
  // The diagonal brace, one step a row.
  for (int y = kFrame; y < kSide - kFrame; ++y) Fill(picture, y - 2, y, y + 3, y + 1, kFrameColour);
  std::vector<uint8_t> png;
  EncodePng(&picture, png);
  return png;
}

std::vector<uint8_t> CrateModel() {
  test::LwoModelFixture cube = test::LwoCubeFixture(0.5f);
  // The cube's surfaces are its z, x and y faces in that order.
  const int axes[3] = {2, 0, 1};
  // The axes are taken by surface index, so the cube may have no more than three surfaces.
  for (size_t i = 0; i < cube.surfaces.size(); ++i) {
    test::LwoSurfaceFixture& surface = cube.surfaces[i];
    surface.rgb = 0xFFFFFF;
    // Must stay the name that MakeDemoModelFile gives the picture.
    surface.image = "crate.png";
    surface.projection = 0;
    surface.axis = axes[i];
  }
  return test::WriteLwo2(cube);
}

}  // namespace

std::vector<std::string> DemoModelFileNames() { return {"crate.lwo", "crate.png"}; }

std::vector<uint8_t> MakeDemoModelFile(const std::string& name) {
  if (name == "crate.lwo") return CrateModel();
  if (name == "crate.png") return CratePicture();
  return {};
}

int RunDemoModel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "demo_model OUT (named crate.lwo or crate.png)";
  if (const auto exit = CheckOneOutputArgument(args, usage, out, err)) return *exit;
  // The base name alone decides: "out/crate.png" makes the picture, whatever the folder.
  const std::vector<uint8_t> bytes = MakeDemoModelFile(FileNameOf(args[0]));
  if (bytes.empty()) {
    err << "usage: " << usage << "\n";
    return 2;
  }
  return WriteBytesOutput(bytes, args[0], "demo_model", err);
}

}  // namespace kvq
