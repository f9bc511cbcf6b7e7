/*
 * Draws a grid of small labelled 3D scenes and writes it as one PNG picture. A constant table
 * gives each cell a name, a label and a build function; the list of names, the single cell and the
 * whole sheet all follow that table's order. A build function sets the camera and adds meshes to a
 * fresh renderer, after which the cell is rendered, drawn and labelled. The models are loaded from
 * files, so the sheet first sets up a temporary game folder with the model archive and keeps it
 * until the last cell is done.
 */
#include "tools/scene3d_sheet/scene3d_sheet.h"

#include <numbers>

#include "foundation/file_path.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "scene3d/lwo_reader.h"
#include "scene3d/renderer3d.h"
#include "tools/fixtures/block_letters.h"
#include "tools/fixtures/lwo_writer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/tool_arguments.h"

namespace kvq {

namespace {

constexpr int kColumns = 6;
constexpr uint32_t kBackground = 0xFF182030;
constexpr uint32_t kLabelColour = 0xFFE0E0E0;

// The build member is a plain function pointer, so modes and projections reach it as template
// arguments, not as captured values.
struct CCellScene {
  const char* name;
  const char* label;
  void (*build)(CRenderer3D&);
};

// Adds the mesh to the renderer at once and returns it, so that the caller can still set its pose
// and flags before the scene is rendered.
CMesh3D* LoadModel(CRenderer3D& r, const char* path, int32_t mode) {
  auto* mesh = new CMesh3D;
  mesh->m_shown = true;
  mesh->m_renderMode = mode;
  CLwoReader reader;
  reader.Load(mesh, CFilePath(path));
  r.AddNode(mesh);
  return mesh;
}

void Camera(CRenderer3D& r, bool perspective, const CVector3& eye) {
  r.SetViewport(0, 0, kScene3DCellWidth, kScene3DCellHeight);
  if (perspective) {
    // The cast keeps the aspect ratio at 160 / 120 = 1.33; dividing the integers would give 1.
    r.SetPerspective(0, 1000, std::numbers::pi / 2, double(kScene3DCellWidth) / kScene3DCellHeight);
  } else {
    // 6 by 4.5 has the same ratio as the cell, so shapes are not stretched.
    r.SetOrtho(6, 4.5, 0, 1000);
  }
  r.SetLookAt(eye, {0, 0, 0}, {0, 1, 0});
}

// One pose serves both projections and the six modes, so cube cells differ in nothing but those
// two settings.
void TurnedCube(CRenderer3D& r, int32_t mode, bool perspective) {
  Camera(r, perspective, {0, 0, -3});
  CMesh3D* cube = LoadModel(r, "md\\cube.lwo", mode);
  cube->m_rotation.Set(0.5, 0.6, 0);
  cube->m_scale.Set(0.9, 0.9, 0.9);
}

// Each instance has the signature that the cell table's build pointer needs.
template <int32_t Mode, bool Perspective>
void CubeCell(CRenderer3D& r) {
  TurnedCube(r, Mode, Perspective);
}

template <int32_t Mode>
void QuadCell(CRenderer3D& r) {
  Camera(r, true, {0, 0, -1.2});
  CMesh3D* quad = LoadModel(r, "md\\quad2.lwo", Mode);
  quad->m_rotation.Set(0.3, -0.5, 0.2);
  // Smooth sampling is on in the plane cell and off in the flat and glow cells.
  quad->m_smoothSampling = Mode == kRenderPlane;
}

// Both quads turned to show their backs: culling off, the left one lit from
// behind by its two-sided lighting.
void TwoSidedCell(CRenderer3D& r) {
  Camera(r, false, {0, 0, -3});
  for (int side = 0; side < 2; ++side) {
    CMesh3D* quad = LoadModel(r, "md\\cube.lwo", kRenderFlat);
    // The cube model supplies the points that the indices 0, 2, 3 and 1 name; the mesh is left
    // with this one quad.
    quad->ResetPolygons(1);
    quad->AddQuad(0, 2, 3, 1);
    quad->NormalizeNormals();
    quad->m_backFaceCulling = false;
    quad->m_twoSidedLighting = side == 0;
    // 2.6 radians is about 149 degrees, more than a quarter turn, which brings the back to the
    // front.
    quad->m_rotation.Set(0, 2.6, 0);
    quad->m_scale.Set(0.8, 0.8, 0.8);
    quad->m_position.Set(side == 0 ? -0.95 : 0.95, 0, 0);
  }
}

// Three overlapping cubes in one sort group: the key paths, not their depths,
// decide the order, so the nearest is drawn first and lies underneath.
void SortGroupCell(CRenderer3D& r) {
  Camera(r, true, {0, 0, -4});
  CMesh3D* root = nullptr;
  for (int i = 0; i < 3; ++i) {
    CMesh3D* cube = LoadModel(r, "md\\cube.lwo", kRenderFlat);
    // The first cube is the root of the group, for itself as well as for the other two.
    if (!root) root = cube;
    cube->m_sortGroupRoot = root;
    cube->m_sortKeyPath = {i};
    cube->m_scale.Set(0.6, 0.6, 0.6);
    cube->m_rotation.Set(0.4, 0.5, 0);
    // The cubes stand at z 0, -0.6 and -1.2 with the eye at z -4, so the third, with key 2, is the
    // nearest.
    cube->m_position.Set(-0.8 + 0.8 * i, 0.4 - 0.4 * i, -0.6 * i);
  }
}

// A textured floor from behind the camera into the distance: the part behind
// is clipped away instead of being turned over onto the picture.
void NearClipCell(CRenderer3D& r) {
  Camera(r, true, {0, 0, -1});
  CMesh3D* floor = LoadModel(r, "md\\quad.lwo", kRenderPlane);
  // A quarter turn about x lays the upright quad flat; its centre at z 0 lies in front of the eye
  // at z -1.
  floor->m_rotation.Set(-std::numbers::pi / 2, 0, 0);
  floor->m_scale.Set(6, 6, 6);
  floor->m_position.Set(0, -0.5, 0);
  floor->m_backFaceCulling = false;
}

// A row's place here is its cell index and its place on the sheet, so a row put in the middle
// moves those after it. The first twelve fill two lines of six: the modes in orthographic view,
// then the same modes in perspective.
const CCellScene kCells[] = {
    {"ortho_point", "POINT", CubeCell<kRenderPoint, false>},
    {"ortho_sharp_wire", "SHARP WIRE", CubeCell<kRenderSharpWire, false>},
    {"ortho_fine_wire", "FINE WIRE", CubeCell<kRenderFineWire, false>},
    {"ortho_plane", "PLANE", CubeCell<kRenderPlane, false>},
    {"ortho_flat", "FLAT", CubeCell<kRenderFlat, false>},
    {"ortho_glow", "GLOW", CubeCell<kRenderGlow, false>},
    {"persp_point", "POINT PERSPECTIVE", CubeCell<kRenderPoint, true>},
    {"persp_sharp_wire", "SHARP PERSPECTIVE", CubeCell<kRenderSharpWire, true>},
    {"persp_fine_wire", "FINE PERSPECTIVE", CubeCell<kRenderFineWire, true>},
    {"persp_plane", "PLANE PERSPECTIVE", CubeCell<kRenderPlane, true>},
    {"persp_flat", "FLAT PERSPECTIVE", CubeCell<kRenderFlat, true>},
    {"persp_glow", "GLOW PERSPECTIVE", CubeCell<kRenderGlow, true>},
    {"texture_plane", "TEXTURE PLANE", QuadCell<kRenderPlane>},
    {"texture_flat", "TEXTURE FLAT", QuadCell<kRenderFlat>},
    {"texture_glow", "TEXTURE GLOW", QuadCell<kRenderGlow>},
    {"two_sided", "TWO SIDED", TwoSidedCell},
    {"sort_groups", "SORT GROUPS", SortGroupCell},
    {"near_clip", "NEAR CLIP", NearClipCell},
};

}  // namespace

const std::vector<std::string>& Scene3DCellNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const CCellScene& cell : kCells) out.emplace_back(cell.name);
    return out;
  }();
  return names;
}

// The index must be from 0 to 17, as it goes straight into the table. The model archive must
// already be in the current game folder, because the build function loads from it.
void MakeScene3DCell(CImage32& cell, int index) {
  cell.CreateFilled(kScene3DCellWidth, kScene3DCellHeight, kBackground);
  CRenderer3D renderer;
  renderer.SetAmbient(0x808080);
  renderer.SetLightDirection({-1, 1, -1.5});
  // The build function sets the viewport and camera, so it has to run before the renderer clears
  // and renders.
  kCells[index].build(renderer);
  renderer.Clear();
  renderer.Render();
  renderer.Draw(cell, cell.GetRect());
  // The label goes on last, so the scene cannot cover it.
  DrawBlockLetters(cell, kCells[index].label, 4, 4, 1, kLabelColour);
}

void MakeScene3DSheet(CImage32& sheet) {
  // Must stand before the loop and outlive it, since the cells load their models while they are
  // drawn.
  CTempGameFolder folder;
  test::WriteLwoModelArchive(folder);
  const int count = int(std::size(kCells));
  // Rounds up so that a partly filled line gets its room: 18 cells give 3 lines, a 19th would give
  // 4.
  const int rows = (count + kColumns - 1) / kColumns;
  sheet.CreateFilled(kColumns * kScene3DCellWidth, rows * kScene3DCellHeight, 0xFF000000);
  for (int i = 0; i < count; ++i) {
    CImage32 cell;
    MakeScene3DCell(cell, i);
    BlitCopy(sheet, (i % kColumns) * kScene3DCellWidth, (i / kColumns) * kScene3DCellHeight, cell, nullptr, nullptr);
  }
}

int RunScene3DSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string usage =
      "usage: scene3d_sheet OUT.png\n"
      "  draws the software 3D renderer's review sheet: every drawing mode, orthographic and in\n"
      "  perspective, textured quads, two-sided lighting, sort groups and near clipping\n";
  // A value here ends the run with that exit code before anything is drawn.
  if (const auto exit = CheckOneOutputArgument(args, usage, out, err)) return *exit;
  CImage32 sheet;
  MakeScene3DSheet(sheet);
  return WritePngOutput(sheet, args[0], "scene3d_sheet", err);
}

}  // namespace kvq
