/*
 * Checks the software 3D renderer from projection through culling, lighting, clipping and sorting
 * to drawing and hit tests. A test sets up a view, adds meshes that the renderer then owns, and
 * renders, which turns the shown meshes into vertices, polygons, lines or points and a sorted draw
 * list. The checks read those lists directly, or go on to Draw and HitTest, which work on what the
 * last render left behind. Settings that affect the lists must therefore be made before rendering.
 * Most views use one unit per pixel, so screen positions follow by simple addition. The colour
 * helpers and the triangle test are checked on their own.
 */
#include "scene3d/renderer3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/image32.h"
#include "scene3d/render_colours.h"

namespace kvq {
namespace {

// An orthographic 160 x 120 view in which model units are pixels: the point
// (x, y, z) lands on (80 + x, 60 - y) at depth (z + 1) / 1000.
void SetPixelView(CRenderer3D& r) {
  // The orthographic volume has the size of the viewport, which makes the scale 1. The eye stands
  // at z = -1 looking towards +z, so a point at z = 10 is 11 away and gets the depth 11 / 1000 =
  // 0.011.
  r.SetViewport(0, 0, 160, 120);
  r.SetOrtho(160, 120, 0, 1000);
  r.SetLookAt({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
}

// A mesh of one surface with the given points; owned by the renderer.
CMesh3D* AddMesh(CRenderer3D& r, std::initializer_list<CVector3> points, uint32_t colour = 0xFF808080) {
  // Allocated with new because AddNode takes ownership. The returned pointer is borrowed and holds
  // until the mesh is removed and the next render frees it, or until the renderer goes. Callers
  // add the polygons themselves, by index into the points in the order given here.
  auto* mesh = new CMesh3D;
  // A mesh that is not shown yields no primitives, so without this the lists would stay empty.
  mesh->m_shown = true;
  for (const CVector3& p : points) mesh->AddPoint(p.x, p.y, p.z);
  mesh->AddSurface("S");
  mesh->Surfaces()[0].colour = colour;
  mesh->Surfaces()[0].diffuse = 1;
  r.AddNode(mesh);
  return mesh;
}

// Rendering again replaces the primitives of the previous frame, so references into the old lists
// must not be kept across this call.
void RenderFrame(CRenderer3D& r) {
  r.Clear();
  r.Render();
}

TEST(RenderColours, Helpers) {
  // ScaleColour drops the alpha byte and scales the channels: 0x80 at 0.5 becomes 0x40. A factor
  // that is not a number counts as 0, and a factor of 7 cannot lift a channel above 0xFF.
  EXPECT_EQ(ScaleColour(0xFFFFFFFF, 0), 0u);
  EXPECT_EQ(ScaleColour(0xFF808080, 0.5), 0x404040u);
  EXPECT_EQ(ScaleColour(0x00FF0000, 1), 0xFF0000u);
  EXPECT_EQ(ScaleColour(0x00FFFFFF, std::nan("")), 0u);
  EXPECT_EQ(ScaleColour(0x00FFFFFF, 7), 0xFFFFFFu);
  // Multiplying works on the alpha byte too, and 0xFF is neutral: 0xFF with 0x80 gives exactly
  // 0x80.
  EXPECT_EQ(MultiplyColours(0xFF804020, 0x80FFFFFF), 0x80804020u);
  EXPECT_EQ(MultiplyColours(0xFFFFFFFF, 0x00808080), 0x00808080u);
  // Channels stop at 0xFF instead of carrying into their neighbour: 0x80 + 0x90 would be 0x110.
  // The alpha of the sum is 0.
  EXPECT_EQ(AddColoursSaturated(0xFF808080, 0xFF90100F), 0x00FF908Fu);
}

TEST(Renderer3D, BackFacesAreCulledByProjectedWinding) {
  struct Case {
    bool culling;
    bool reversed;
    bool collapsed;
    bool drawn;
  } cases[] = {{true, false, false, true}, {true, true, false, false}, {false, true, false, true},
               {false, false, false, true}, {true, false, true, false}};
  for (const Case& c : cases) {
    CRenderer3D r;
    SetPixelView(r);
    CMesh3D* mesh = c.collapsed ? AddMesh(r, {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}})
                                : AddMesh(r, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    mesh->m_backFaceCulling = c.culling;
    if (c.reversed) {
      mesh->AddTriangle(2, 1, 0);
    } else {
      mesh->AddTriangle(0, 1, 2);
    }
    RenderFrame(r);
    EXPECT_EQ(r.GetPolygons().size(), c.drawn ? 1u : 0u)
        << "culling " << c.culling << " reversed " << c.reversed << " collapsed " << c.collapsed;
  }
}

TEST(Renderer3D, VerticesAndBoundsOfTheProjectedPoints) {
  CRenderer3D r;
  SetPixelView(r);
  CMesh3D* mesh = AddMesh(r, {{0, 0, 10}, {0, 10, 10}, {10, 10, 10}, {-50, -50, 0}});
  mesh->AddTriangle(0, 1, 2);
  RenderFrame(r);
  // Each point of the mesh has a vertex, even the fourth, which no polygon uses, so point and
  // vertex indices match here.
  ASSERT_EQ(r.GetVertices().size(), 4u);
  // Screen positions are fixed-point numbers with 16 fraction bits, so pixel 80 is 80 x 65536.
  EXPECT_EQ(r.GetVertices()[1].screenX, 80 * 65536);
  EXPECT_EQ(r.GetVertices()[1].screenY, 50 * 65536);
  EXPECT_NEAR(r.GetVertices()[1].projected.z, 0.011, 1e-15);
  // The first point opens a one-pixel rectangle; the unused point is not
  // projected and does not widen it.
  EXPECT_EQ(mesh->m_projectedRect, (CDoubleRect{80, 50, 90, 61}));
  EXPECT_EQ(r.GetBounds(), (CDoubleRect{80, 50, 90, 61}));
  EXPECT_NEAR(r.GetPolygons()[0].depth, 0.011, 1e-15);
  // After a render these marks read false even for a point that was used and a polygon that was
  // drawn, so they tell nothing about the finished frame.
  EXPECT_FALSE(mesh->Points()[0].used);
  EXPECT_FALSE(mesh->Polygons()[0].visible);
}

TEST(Renderer3D, WireModesShareEdgesAndPointModeSharesCorners) {
  for (int32_t mode : {kRenderSharpWire, kRenderFineWire, kRenderPoint}) {
    CRenderer3D r;
    SetPixelView(r);
    CMesh3D* mesh = AddMesh(r, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
    mesh->AddTriangle(0, 1, 2);
    mesh->AddTriangle(0, 2, 3);
    r.SetRenderMode(mode);
    RenderFrame(r);
    if (mode == kRenderPoint) {
      EXPECT_EQ(r.GetPoints().size(), 4u);
      EXPECT_TRUE(r.GetLines().empty());
    } else {
      // The two triangles have six sides, but the diagonal from point 0 to point 2 belongs to both
      // and is listed once.
      EXPECT_EQ(r.GetLines().size(), 5u);
    }
    CImage32 target;
    target.CreateFilled(160, 120, 0xFF000000);
    r.Draw(target, target.GetRect());
    // Point 0 lands on (80, 60), which a line or a dot covers in each of the three modes. Wires
    // and points are red here and not the grey of the surface.
    EXPECT_EQ(target.GetPixel(80, 60) & 0xFFFFFF, 0xFF0000u) << mode;
  }
}

TEST(Renderer3D, MeshInDefaultModeFollowsTheRenderer) {
  CRenderer3D r;
  SetPixelView(r);
  CMesh3D* mesh = AddMesh(r, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
  mesh->AddTriangle(0, 1, 2);
  RenderFrame(r);
  EXPECT_EQ(r.GetPolygons().size(), 1u);
  r.SetRenderMode(kRenderSharpWire);
  RenderFrame(r);
  EXPECT_TRUE(r.GetPolygons().empty());
  EXPECT_EQ(r.GetLines().size(), 3u);
  // A mode set on the mesh itself wins over the renderer's, which is still the wire mode at this
  // point.
  mesh->m_renderMode = kRenderPlane;
  RenderFrame(r);
  EXPECT_EQ(r.GetPolygons().size(), 1u);
}

TEST(Renderer3D, PolygonAlphaAndLighting) {
  struct Case {
    const char* name;
    double transparency;
    CVector3 light;
    uint32_t colour;
    // The light vector points towards the light. Transparency 0.5 turns the alpha 255 into 127, or
    // 0x7F. With the light behind, the ambient 0x80 alone is left and halves the channels: 0x60,
    // 0x80, 0x40 become 0x30, 0x40, 0x20. In front, ambient and light add up to white at most,
    // which keeps the surface colour.
    uint32_t lit;
  } cases[] = {
      // The triangle faces -z; a light from -z lights it fully.
      {"half transparent", 0.5, {0, 0, -1}, 0xFF608040, 0x7F608040},
      {"facing the light saturates", 0, {0, 0, -1}, 0xFF608040, 0xFF608040},
      {"facing away gets the ambient", 0, {0, 0, 1}, 0xFF608040, 0xFF304020},
      {"surface alpha scales", 0, {0, 0, -1}, 0x80FFFFFF, 0x80FFFFFF},
  };
  for (const Case& c : cases) {
    CRenderer3D r;
    SetPixelView(r);
    r.SetAmbient(0x808080);
    r.SetLightDirection(c.light);
    CMesh3D* mesh = AddMesh(r, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, c.colour);
    mesh->Surfaces()[0].transparency = c.transparency;
    mesh->AddTriangle(0, 1, 2);
    RenderFrame(r);
    ASSERT_EQ(r.GetPolygons().size(), 1u) << c.name;
    EXPECT_EQ(r.GetPolygons()[0].litColour, c.lit) << c.name;
  }
}

TEST(Renderer3D, FlatModeDrawsTheLitColourAtThePolygonsOpacity) {
  // With opacity 127 over black, the channel 0x60 = 96 comes out as 96 x 127 / 256, cut to 47 or
  // 0x2F.
  struct Case {
    double transparency;
    CVector3 light;
    uint32_t pixel;
  } cases[] = {
      {0, {0, 0, -1}, 0xFF608040},  // lit white: the surface colour as it is
      {0, {0, 0, 1}, 0xFF304020},   // ambient 0x80 only
      {0.5, {0, 0, -1}, 0xFF2F3F1F},  // opacity (127 + 1) x 255 >> 8 = 127 over black
  };
  for (const Case& c : cases) {
    CRenderer3D r;
    SetPixelView(r);
    r.SetAmbient(0x808080);
    r.SetLightDirection(c.light);
    CMesh3D* mesh = AddMesh(r, {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}}, 0xFF608040);
    mesh->Surfaces()[0].transparency = c.transparency;
    mesh->AddQuad(0, 1, 2, 3);
    RenderFrame(r);
    CImage32 target;
    target.CreateFilled(160, 120, 0xFF000000);
    r.Draw(target, target.GetRect());
    EXPECT_EQ(target.GetPixel(80, 60) & 0xFFFFFF, c.pixel & 0xFFFFFF) << c.transparency;
    // The quad covers x 60 to 100, so this pixel must keep its fill, alpha included.
    EXPECT_EQ(target.GetPixel(30, 60), 0xFF000000u);
  }
}

TEST(Renderer3D, GlowModeShadesTheCornersByTheirNormals) {
  CRenderer3D r;
  SetPixelView(r);
  r.SetAmbient(0);
  r.SetLightDirection({0, 0, -1});
  r.SetRenderMode(kRenderGlow);
  CMesh3D* mesh = AddMesh(r, {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}}, 0xFFFFFFFF);
  mesh->AddTriangle(0, 1, 2);
  mesh->NormalizeNormals();
  // Changed after the normals are normalized, so corner 0 keeps the normal that came from the
  // triangle.
  mesh->Points()[2].normal.Set(0, 0, 1);  // this corner faces away: black
  RenderFrame(r);
  const CRenderPolygon& p = r.GetPolygons()[0];
  EXPECT_EQ(p.vertexColours[0], 0xFFFFFFFFu);
  EXPECT_EQ(p.vertexColours[2], 0xFF000000u);
  // The triangle as a whole faces the light and would be white in flat shading. In this mode the
  // shading is carried by the corner colours, not by this one.
  EXPECT_EQ(p.litColour, 0xFF000000u);
}

TEST(Renderer3D, DrawOrderIsBackToFrontWithSortGroups) {
  CRenderer3D r;
  SetPixelView(r);
  // Three meshes at depths 30, 10 and 20: drawn 30, 20, 10.
  CMesh3D* far = AddMesh(r, {{0, 0, 30}, {0, 10, 30}, {10, 10, 30}});
  CMesh3D* near = AddMesh(r, {{0, 0, 10}, {0, 10, 10}, {10, 10, 10}});
  CMesh3D* mid = AddMesh(r, {{0, 0, 20}, {0, 10, 20}, {10, 10, 20}});
  for (CMesh3D* m : {far, near, mid}) m->AddTriangle(0, 1, 2);
  RenderFrame(r);
  ASSERT_EQ(r.GetDrawList().size(), 3u);
  EXPECT_EQ(r.GetDrawList()[0]->mesh, far);
  EXPECT_EQ(r.GetDrawList()[1]->mesh, mid);
  EXPECT_EQ(r.GetDrawList()[2]->mesh, near);
  // In one sort group the root's depth stands for all; key paths decide,
  // the shorter prefix first.
  far->m_sortGroupRoot = near->m_sortGroupRoot = mid->m_sortGroupRoot = near;
  // The paths compare element by element: {0, 5} comes first because 0 < 1, then {1} before {1, 0}
  // as its prefix. This is the exact reverse of the order by depth above, so depth cannot have
  // decided it.
  far->m_sortKeyPath = {1, 0};
  near->m_sortKeyPath = {0, 5};
  mid->m_sortKeyPath = {1};
  RenderFrame(r);
  EXPECT_EQ(r.GetDrawList()[0]->mesh, near);
  EXPECT_EQ(r.GetDrawList()[1]->mesh, mid);
  EXPECT_EQ(r.GetDrawList()[2]->mesh, far);
}

TEST(Renderer3D, ComparePrimitivesCases) {
  CMesh3D a, b;
  CRenderPolygon p1, p2;
  CRenderLine line;
  p1.mesh = p2.mesh = line.mesh = &a;
  p1.depth = 5;
  p2.depth = 7;
  // True means that the first argument is drawn before the second. The greater depth goes first,
  // so that nearer primitives paint over it.
  EXPECT_TRUE(ComparePrimitives(&p2, &p1));
  EXPECT_FALSE(ComparePrimitives(&p1, &p2));
  p2.depth = 5;
  p2.order = 1;
  EXPECT_TRUE(ComparePrimitives(&p1, &p2));  // equal depths: creation order
  line.depth = 5;
  EXPECT_TRUE(ComparePrimitives(&p1, &line));  // polygons before lines
  EXPECT_FALSE(ComparePrimitives(&line, &p1));
  // By its own depth of 1, p2 would come after p1 at depth 5. Its mesh belongs to a group whose
  // root has the depth 9, and that puts it first.
  p2.mesh = &b;
  p2.depth = 1;
  b.m_sortGroupRoot = &b;
  b.m_projectedOrigin.z = 9;  // the group root's depth stands for p2
  EXPECT_TRUE(ComparePrimitives(&p2, &p1));
}

TEST(Renderer3D, HitTestsByDetailAlphaAndForce) {
  struct Case {
    int32_t detail;
    int32_t alpha;
    bool force;
    bool enabled;
    bool hit;
  } cases[] = {
      {kHit3DNone, 255, false, true, false}, {kHit3DNone, 255, true, true, true},
      {kHit3DNormal, 255, false, true, true}, {kHit3DNormal, 63, true, true, false},
      {kHit3DNormal, 64, true, true, true},   {kHit3DNormal, 255, false, false, false},
      {kHit3DDetail, 255, false, true, true},
  };
  for (const Case& c : cases) {
    CRenderer3D r;
    SetPixelView(r);
    CMesh3D* mesh = AddMesh(r, {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}});
    mesh->AddQuad(0, 1, 2, 3);
    mesh->m_hitDetail = c.detail;
    mesh->m_alpha = c.alpha;
    RenderFrame(r);
    // Set after rendering and still effective, so the hit test reads this flag from the mesh at
    // the time of the call.
    mesh->m_enabled = c.enabled;
    const auto hit = r.HitTest(80.5, 60.5, c.force);
    EXPECT_EQ(hit.has_value(), c.hit) << c.detail << " " << c.alpha << " " << c.force << " " << c.enabled;
    if (hit) {
      EXPECT_EQ(hit->mesh, mesh);
      EXPECT_EQ(hit->polygonIndex, 0);
    }
    // Force does not widen the shape: a point outside the quad hits nothing.
    EXPECT_FALSE(r.HitTest(10, 10, true).has_value());
  }
}

TEST(Renderer3D, HitTestTakesThePolygonDrawnLast) {
  CRenderer3D r;
  SetPixelView(r);
  CMesh3D* back = AddMesh(r, {{-20, -20, 50}, {-20, 20, 50}, {20, 20, 50}});
  CMesh3D* front = AddMesh(r, {{-20, -20, 5}, {-20, 20, 5}, {20, 20, 5}, {20, -20, 5}});
  back->AddTriangle(0, 1, 2);
  front->AddTriangle(3, 0, 1);
  front->AddTriangle(0, 1, 2);
  back->m_hitDetail = front->m_hitDetail = kHit3DNormal;
  RenderFrame(r);
  // The pixel is the model point (-10, 10). It lies inside the second front triangle and exactly
  // on the long side of the first, which counts as inside. Both have the same depth, so creation
  // order puts the second one last, on top.
  const auto hit = r.HitTest(70, 50, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->mesh, front);
  EXPECT_EQ(hit->polygonIndex, 1);
}

TEST(InsideTriangle, EdgesCountAsInside) {
  const CIntPoint a{0, 0}, b{0, 100}, c{100, 100};
  struct Case {
    CIntPoint p;
    bool inside;
  } cases[] = {{{10, 50}, true}, {{0, 50}, true}, {{50, 50}, true}, {{60, 50}, false}, {{-1, 0}, false}, {{0, 0}, true}};
  for (const Case& k : cases) {
    EXPECT_EQ(IsInsideTriangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
    EXPECT_EQ(IsInsideTriangle(k.p, c, b, a), k.inside) << "reversed " << k.p.x << "," << k.p.y;
  }
}

// A quad textured with a picture whose right half is clear, in detail mode.
class TexelHit : public ::testing::Test {
 protected:
  void SetUp() override {
    m_picture.CreateFilled(8, 8, 0xFFFFFFFF);
    // The alpha bytes count only with this flag; without it the clear half would be hit like the
    // opaque one.
    m_picture.SetHasAlpha(true);
    const CIntRect clear{4, 0, 8, 8};
    m_picture.Fill(0x00FFFFFF, &clear);
    SetPixelView(m_renderer);
    m_mesh = AddMesh(m_renderer, {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}});
    CMeshPolygon* quad = m_mesh->AddQuad(0, 1, 2, 3);
    // The corners go from bottom left over top left and top right to bottom right, and v runs down
    // the picture, so it stands upright with its clear half on the right.
    const double u[4] = {0, 0, 1, 1}, v[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) quad->u[i] = u[i], quad->v[i] = v[i];
    m_mesh->m_hitDetail = kHit3DDetail;
    RenderFrame(m_renderer);
    // The surface has no picture, so the finished primitive is given one by hand. This has to
    // follow the render, which builds the primitives anew, and it lasts until the next one.
    CRenderPolygon& primitive = const_cast<CRenderPolygon&>(m_renderer.GetPolygons()[0]);
    primitive.textured = true;
    primitive.picture = &m_picture;
    // Texel positions use the same 16 fraction bits as screen positions: the far edge is 8 x
    // 65536.
    for (int i = 0; i < 4; ++i) primitive.u[i] = u[i] * 8 * 65536, primitive.v[i] = v[i] * 8 * 65536;
  }

  // Declared before the renderer so that it outlives it, since a primitive of the renderer points
  // to this picture.
  CImage32 m_picture;
  CRenderer3D m_renderer;
  CMesh3D* m_mesh = nullptr;
};

TEST_F(TexelHit, ClearTexelsAreNotHit) {
  // The quad starts at x = 60 and spreads 8 texels over 40 pixels. So x = 65 falls on column 1,
  // which is opaque, and x = 95 on column 7, which is clear. Force does not help there, but normal
  // detail does not look at texels and is hit.
  EXPECT_TRUE(m_renderer.HitTest(65, 60, false).has_value());
  EXPECT_FALSE(m_renderer.HitTest(95, 60, false).has_value());
  EXPECT_TRUE(m_renderer.HitTest(95, 60, true).has_value() == false);
  m_mesh->m_hitDetail = kHit3DNormal;
  EXPECT_TRUE(m_renderer.HitTest(95, 60, false).has_value());
}

TEST_F(TexelHit, TexelTestCases) {
  const CRenderPolygon& p = m_renderer.GetPolygons()[0];
  struct Case {
    double x, y;
    bool hit;
  } cases[] = {
      {61, 41, true}, {78, 79, true}, {83, 60, false}, {99, 41, false},
      {60, 40, true},   // a corner: the horizontal top edge is passed over
      {101, 60, false}, // outside the quad: no right edge
  };
  for (const Case& c : cases) EXPECT_EQ(m_renderer.HitTexel(p, c.x, c.y), c.hit) << c.x << "," << c.y;
  m_picture.SetHasAlpha(false);
  EXPECT_TRUE(m_renderer.HitTexel(p, 99, 41));
}

TEST(Renderer3D, DegenerateViewsDrawNothing) {
  for (int which = 0; which < 4; ++which) {
    CRenderer3D r;
    SetPixelView(r);
    // In turn: a viewport without width, one with negative height, an eye placed on its own target
    // and so without a direction, and a perspective with the aspect 0. None may leave anything in
    // the draw list.
    if (which == 0) r.SetViewport(0, 0, 0, 120);
    if (which == 1) r.SetViewport(0, 0, 160, -5);
    if (which == 2) r.SetLookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0});
    if (which == 3) r.SetPerspective(0, 1000, std::numbers::pi / 2, 0);
    CMesh3D* mesh = AddMesh(r, {{0, 0, 10}, {0, 10, 10}, {10, 10, 10}});
    mesh->AddTriangle(0, 1, 2);
    RenderFrame(r);
    EXPECT_TRUE(r.GetDrawList().empty()) << which;
    CImage32 target;
    target.CreateFilled(160, 120, 0);
    // The picture is not looked at afterwards; the call has to cope with an empty frame.
    r.Draw(target, target.GetRect());
  }
}

// A perspective camera inside a large quad: part of it lies behind the
// camera. The part in front is clipped at w = kMinimumW and drawn; nothing
// behind is turned inside out onto the screen.
TEST(Renderer3D, PolygonsCrossingTheCameraPlaneAreClipped) {
  for (int32_t mode : {kRenderFlat, kRenderSharpWire, kRenderPoint, kRenderGlow}) {
    CRenderer3D r;
    r.SetViewport(0, 0, 160, 120);
    r.SetPerspective(0, 1000, std::numbers::pi / 2, 160.0 / 120);
    r.SetLookAt({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    r.SetRenderMode(mode);
    // A floor below the camera reaching from behind it (z = -100) into the distance.
    CMesh3D* floor = AddMesh(r, {{-50, -1, -100}, {-50, -1, 100}, {50, -1, 100}, {50, -1, -100}}, 0xFF40C040);
    floor->AddQuad(0, 1, 2, 3);
    // Both windings are let through, so a polygon missing from the result could not be put down to
    // culling.
    floor->m_backFaceCulling = false;
    floor->m_hitDetail = kHit3DNormal;
    RenderFrame(r);
    for (const CRenderVertex& v : r.GetVertices()) {
      // Vertices behind the camera may remain in the list, so the check is limited to those in
      // front, whose division by w must give a finite depth.
      if (v.mesh && (v.w >= CRenderer3D::kMinimumW)) {
        EXPECT_TRUE(std::isfinite(v.projected.z));
      }
    }
    for (const CRenderPolygon& p : r.GetPolygons()) {
      // What counts is that no polygon refers to a vertex behind the clipping limit, because its
      // projection would be mirrored.
      for (int i = 0; i < p.vertexCount; ++i) EXPECT_GE(r.GetVertices()[size_t(p.vertices[i])].w, CRenderer3D::kMinimumW);
    }
    CImage32 target;
    target.CreateFilled(160, 120, 0xFF000000);
    r.Draw(target, target.GetRect());
    if (mode == kRenderFlat) {
      // The floor fills the bottom of the picture and nothing of the top.
      EXPECT_NE(target.GetPixel(80, 118), 0xFF000000u);
      EXPECT_EQ(target.GetPixel(80, 10), 0xFF000000u);
      EXPECT_TRUE(r.HitTest(80, 118, false).has_value());
      EXPECT_FALSE(r.HitTest(80, 10, false).has_value());
    }
  }
}

TEST(Renderer3D, ScenesInFrontOfTheCameraAreNotClipped) {
  CRenderer3D r;
  r.SetViewport(0, 0, 160, 120);
  r.SetPerspective(0, 1000, std::numbers::pi / 2, 160.0 / 120);
  r.SetLookAt({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
  CMesh3D* mesh = AddMesh(r, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}});
  mesh->AddQuad(0, 1, 2, 3);
  RenderFrame(r);
  // Clipping would add vertices where sides are cut, so four vertices and four corners show that
  // the quad passed through whole.
  EXPECT_EQ(r.GetVertices().size(), 4u);
  ASSERT_EQ(r.GetPolygons().size(), 1u);
  EXPECT_EQ(r.GetPolygons()[0].vertexCount, 4);
  // w is 2 (the camera distance): x / w = (80 x 0.75 x -1 + 80 x 2) / 2, truncated.
  EXPECT_NEAR(r.GetVertices()[0].screenX, 50 * 65536, 1);
}

TEST(Renderer3D, RemovedNodesAreFreedAtTheNextRenderAndHiddenOnesNotDrawn) {
  CRenderer3D r;
  SetPixelView(r);
  CMesh3D* mesh = AddMesh(r, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
  mesh->AddTriangle(0, 1, 2);
  mesh->m_shown = false;
  RenderFrame(r);
  EXPECT_TRUE(r.GetPolygons().empty());
  // Shown again before the removal, so that the empty list at the end comes from the removal and
  // not from the hidden state.
  mesh->m_shown = true;
  EXPECT_TRUE(r.RemoveNode(mesh));
  // Removal sets the node aside and frees it in the next render. The mesh pointer must not be used
  // after the RenderFrame below.
  EXPECT_EQ(r.GetRoot().GetRemovedCount(), 1u);
  RenderFrame(r);
  EXPECT_EQ(r.GetRoot().GetRemovedCount(), 0u);
  EXPECT_TRUE(r.GetPolygons().empty());
}

TEST(Renderer3D, UpdateTransformsProjectsOriginsWithoutPrimitives) {
  CRenderer3D r;
  SetPixelView(r);
  auto* group = new CSceneNode3D;
  group->m_position.Set(10, 0, 0);
  r.AddNode(group);
  auto* mesh = new CMesh3D;
  mesh->m_position.Set(0, 20, 500);
  group->AddChild(mesh);
  // Brings positions up to date without building primitives. The group's (10, 0, 0) and the mesh's
  // (0, 20, 500) add up to (10, 20, 500), which lands on (90, 40) at depth 501 / 1000.
  r.UpdateTransforms();
  EXPECT_DOUBLE_EQ(mesh->m_projectedOrigin.x, 90);
  EXPECT_DOUBLE_EQ(mesh->m_projectedOrigin.y, 40);
  EXPECT_DOUBLE_EQ(mesh->m_projectedOrigin.z, 0.501);
  EXPECT_DOUBLE_EQ(mesh->m_worldMatrix.m30, 10);
  EXPECT_TRUE(r.GetDrawList().empty());
}

}  // namespace
}  // namespace kvq
