// A lit, textured sphere of 2,000 triangles that fills about a third of an
// 800 x 600 picture, drawn in Flat mode (one light colour per polygon, the
// texture tinted by it), back faces culled, on one core.
//   BM_Kvq_Render3D  our software renderer: transform, cull, light, sort and
//                    span fills, with the picture cleared first
//   BM_Ref_Render3D  the same mesh, texture and view drawn by Mesa's software
//                    rasterizer through OSMesa (llvmpipe on one thread,
//                    LP_NUM_THREADS=0), flat shading, depth test on, with the
//                    colour and depth buffers cleared first
// Frames per second = 1 / time per iteration. The counter "covered" is the
// share of the picture's pixels that the sphere covers.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "scene3d/renderer3d.h"
#include "tools/fixtures/lwo_writer.h"
#include "tools/fixtures/temp_game_folder.h"

#if KVQ_BENCH_OSMESA
#include <GL/osmesa.h>
#endif

namespace kvq {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kStacks = 25;
constexpr int kSlices = 40;  // 25 x 40 quads = 2,000 triangles
constexpr double kRadius = 1.5;
constexpr double kCentreZ = 1;  // the camera stands at z = -1
constexpr uint32_t kBackground = 0xFF000000;

struct SphereCorner {
  double x, y, z, u, v;
};

SphereCorner Corner(int stack, int slice) {
  const double theta = std::numbers::pi * stack / kStacks;
  const double phi = 2 * std::numbers::pi * slice / kSlices;
  return {kRadius * std::sin(theta) * std::cos(phi), kRadius * std::cos(theta),
          kRadius * std::sin(theta) * std::sin(phi) + kCentreZ, double(slice) / kSlices, double(stack) / kStacks};
}

// The triangles, each with its corners clockwise seen from outside.
std::vector<SphereCorner> SphereTriangles() {
  std::vector<SphereCorner> out;
  for (int i = 0; i < kStacks; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      const SphereCorner a = Corner(i, j), b = Corner(i, j + 1), c = Corner(i + 1, j + 1), d = Corner(i + 1, j);
      out.insert(out.end(), {a, b, c, a, c, d});
    }
  }
  return out;
}

double Covered(const uint32_t* pixels, uint32_t background) {
  int64_t n = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) n += (pixels[i] & 0xFFFFFF) != (background & 0xFFFFFF);
  return double(n) / (kWidth * kHeight);
}

void BM_Kvq_Render3D(benchmark::State& state) {
  CTempGameFolder folder;
  test::WriteLwoModelArchive(folder);
  CRenderer3D renderer;
  auto* mesh = new CMesh3D;
  mesh->m_shown = true;
  mesh->m_renderMode = kRenderFlat;
  mesh->AddSurface("Sphere");
  CMeshSurface& surface = mesh->Surfaces()[0];
  surface.colour = 0xFFFFFFFF;
  surface.diffuse = 1;
  surface.hasImage = true;
  mesh->SetImage(0, CFilePath("md\\quad.png"));
  const std::vector<SphereCorner> corners = SphereTriangles();
  for (const SphereCorner& c : corners) mesh->AddPoint(c.x, c.y, c.z);
  for (int32_t i = 0; i + 2 < int32_t(corners.size()); i += 3) {
    CMeshPolygon* p = mesh->AddTriangle(i, i + 1, i + 2);
    for (int k = 0; k < 3; ++k) p->u[k] = corners[size_t(i + k)].u, p->v[k] = corners[size_t(i + k)].v;
  }
  renderer.AddNode(mesh);
  renderer.SetAmbient(0x808080);
  renderer.SetLightDirection({-1, 1, -1});
  renderer.SetViewport(0, 0, kWidth, kHeight);
  renderer.SetPerspective(0, 1000, std::numbers::pi / 2, double(kWidth) / kHeight);
  renderer.SetLookAt({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
  CImage32 target;
  target.Create(kWidth, kHeight);
  for (auto _ : state) {
    target.Fill(kBackground, nullptr);
    renderer.Clear();
    renderer.Render();
    renderer.Draw(target, target.GetRect());
    benchmark::DoNotOptimize(target.GetPixels());
  }
  state.counters["covered"] = Covered(target.GetPixels(), kBackground);
}
BENCHMARK(BM_Kvq_Render3D)->Unit(benchmark::kMillisecond);

#if KVQ_BENCH_OSMESA
void BM_Ref_Render3D(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 1);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  std::vector<uint32_t> buffer(size_t(kWidth) * kHeight);
  if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
    state.SkipWithError("OSMesa cannot make a context");
    return;
  }
  CImage32 texture;
  test::DrawLwoQuadTexture(texture);
  std::vector<uint8_t> rgba;
  for (int i = 0; i < texture.GetWidth() * texture.GetHeight(); ++i) {
    const uint32_t p = texture.GetPixels()[i];
    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.GetWidth(), texture.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glShadeModel(GL_FLAT);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1}, white[] = {1, 1, 1, 1}, direction[] = {-1, 1, 1, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double nearZ = 0.01, half = nearZ;  // a 90 degree vertical field
  glFrustum(-half * kWidth / kHeight, half * kWidth / kHeight, -half, half, nearZ, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  // Our camera looks along +z from z = -1; GL's looks along -z from the origin.
  glScaled(1, 1, -1);
  glTranslated(0, 0, 1);
  // One face normal per triangle (flat shading takes the last corner's).
  const std::vector<SphereCorner> corners = SphereTriangles();
  std::vector<GLfloat> positions, normals, uvs;
  for (size_t i = 0; i < corners.size(); i += 3) {
    const SphereCorner& a = corners[i];
    const SphereCorner& b = corners[i + 1];
    const SphereCorner& c = corners[i + 2];
    CVector3 n = CVector3(b.x - a.x, b.y - a.y, b.z - a.z).Cross(CVector3(c.x - b.x, c.y - b.y, c.z - b.z));
    n.Normalize();
    for (const SphereCorner* k : {&a, &b, &c}) {
      positions.insert(positions.end(), {GLfloat(k->x), GLfloat(k->y), GLfloat(k->z)});
      normals.insert(normals.end(), {GLfloat(n.x), GLfloat(n.y), GLfloat(n.z)});
      uvs.insert(uvs.end(), {GLfloat(k->u), GLfloat(k->v)});
    }
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());
  glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
  glClearColor(0, 0, 0, 1);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size()));
    glFinish();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["covered"] = Covered(buffer.data(), 0xFF000000);
  glDeleteTextures(1, &name);
  OSMesaDestroyContext(context);
}
BENCHMARK(BM_Ref_Render3D)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace kvq
