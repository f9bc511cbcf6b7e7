/*
 * Checks the scene tree and the mesh on their own, with no model file and nothing drawn. Polygons
 * name points by index and are checked as they are added, so each test adds its points first, then
 * the polygons, and only then normalizes normals or applies image maps. Expected geometry is
 * worked out by hand and compared within 1e-12. Pictures go through the shared image cache, so
 * those tests also need a temporary game folder and recorded message boxes.
 */
#include "scene3d/mesh3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/file_path.h"
#include "graphics/image_cache.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/lwo_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/vector3_checks.h"

namespace kvq {
namespace {

using test::ExpectVector;

// RemoveChild searches the whole subtree, so the root can remove its grandchild, but the node is
// parked with its direct parent a. A parked node is disabled yet still alive, which is why b can
// be read here; a second removal does not find it. DeleteRemoved on the root reaches the parked
// nodes of a as well, and b must not be used after it.
TEST(SceneNode3D, RemovedChildIsParkedWithItsParentUntilDeleteRemoved) {
  CSceneNode3D root;
  auto* a = new CSceneNode3D;
  auto* b = new CSceneNode3D;
  root.AddChild(a);
  a->AddChild(b);
  EXPECT_EQ(b->GetParent(), a);
  EXPECT_TRUE(root.RemoveChild(b));
  EXPECT_FALSE(b->m_enabled);
  EXPECT_EQ(a->GetRemovedCount(), 1u);
  EXPECT_EQ(root.GetRemovedCount(), 0u);
  EXPECT_TRUE(a->GetChildren().empty());
  EXPECT_FALSE(root.RemoveChild(b));
  root.DeleteRemoved();
  EXPECT_EQ(a->GetRemovedCount(), 0u);
}

TEST(SceneNode3D, LocalMatrixTakesOffTheOriginThenScalesRotatesAndMoves) {
  CSceneNode3D node;
  // The order matters: taking the origin off after the scale would give 2 * 2 - 1 = 3 and end at y
  // = 23.
  node.m_origin.Set(1, 0, 0);
  node.m_scale.Set(2, 2, 2);
  node.m_rotation.Set(0, 0, std::numbers::pi / 2);
  node.m_position.Set(10, 20, 30);
  CVector3 p(2, 0, 0);
  p.TransformPoint(node.GetLocalMatrix());
  // (2 - 1) * 2 = 2 along x, turned a quarter about z to y.
  ExpectVector(p, 10, 22, 30, 1e-12);
}

TEST(Mesh3D, PolygonNormalsAddToTheirPointsAndNormalize) {
  CMesh3D mesh;
  mesh.AddPoint(0, 0, 0);
  mesh.AddPoint(1, 0, 0);
  mesh.AddPoint(1, 1, 0);
  mesh.AddPoint(5, 5, 5);  // used by no polygon
  ASSERT_NE(mesh.AddTriangle(0, 1, 2), nullptr);
  // The normal follows the corner order: (1, 0, 0) x (1, 1, 0) = (0, 0, 1), so corners that run
  // counterclockwise seen from +z face +z.
  ExpectVector(mesh.Polygons()[0].normal, 0, 0, 1, 1e-12);
  // A repeated corner gives the zero normal and counts twice.
  ASSERT_NE(mesh.AddTriangle(0, 1, 1), nullptr);
  ExpectVector(mesh.Polygons()[1].normal, 0, 0, 0, 1e-12);
  // One use from the first triangle and two from the second, which names point 1 twice.
  EXPECT_EQ(mesh.Points()[1].useCount, 3);
  EXPECT_EQ(mesh.Points()[0].useCount, 2);
  // A length other than 1 is put in so that the scaling shows. Point 3 has a zero normal and must
  // stay zero instead of being divided by its length.
  mesh.Points()[0].normal.Set(0, 0, 3);
  mesh.NormalizeNormals();
  ExpectVector(mesh.Points()[0].normal, 0, 0, 1, 1e-12);
  ExpectVector(mesh.Points()[3].normal, 0, 0, 0, 1e-12);
  EXPECT_EQ(mesh.GetKind(), 2);
  EXPECT_EQ(mesh.GetPointCount(), 4);
  EXPECT_EQ(mesh.GetPolygonCount(), 2);
}

TEST(Mesh3D, QuadTakesItsNormalFromItsFirstThreeCorners) {
  CMesh3D mesh;
  mesh.AddPoint(0, 0, 0);
  mesh.AddPoint(0, 1, 0);
  mesh.AddPoint(1, 1, 0);
  // This corner lies far off the plane of the others, so the normal would not be a clean (0, 0,
  // -1) if it took part.
  mesh.AddPoint(7, -3, 9);
  CMeshPolygon* quad = mesh.AddQuad(0, 1, 2, 3);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->vertexCount, 4);
  ExpectVector(quad->normal, 0, 0, -1, 1e-12);
  EXPECT_EQ(mesh.Points()[3].useCount, 1);
}

TEST(Mesh3D, PolygonsNamingMissingPointsAreDropped) {
  CMesh3D mesh;
  mesh.AddPoint(0, 0, 0);
  mesh.AddPoint(1, 0, 0);
  mesh.AddPoint(1, 1, 0);
  // With three points, index 3 is the first one past the end.
  EXPECT_EQ(mesh.AddTriangle(0, 1, 3), nullptr);
  EXPECT_EQ(mesh.AddQuad(-1, 0, 1, 2), nullptr);
  EXPECT_EQ(mesh.GetPolygonCount(), 0);
  // Point 0 was a good corner of both rejected polygons, so a count of 0 shows that the corners
  // are checked before anything is changed.
  EXPECT_EQ(mesh.Points()[0].useCount, 0);
}

TEST(Mesh3D, SurfacesByName) {
  CMesh3D mesh;
  // A surface named before any exists is the default surface 0.
  mesh.GetSurface("Early").diffuse = 0.5;
  ASSERT_EQ(mesh.Surfaces().size(), 1u);
  mesh.AddSurface("A");
  mesh.AddSurface("B");
  EXPECT_EQ(mesh.GetSurfaceIndex("A"), 1);
  EXPECT_EQ(mesh.GetSurfaceIndex("B"), 2);
  // Asking for an unknown name also enters it in the name table with index 0, and the at() below
  // depends on this call having come first.
  EXPECT_EQ(mesh.GetSurfaceIndex("Unknown"), 0);
  EXPECT_EQ(mesh.SurfaceNames().at("Unknown"), 0);
  // A repeated name adds another surface and the name now leads to it. The older one keeps index
  // 1, so polygons that refer to it by number are not affected.
  mesh.AddSurface("A");
  EXPECT_EQ(mesh.GetSurfaceIndex("A"), 3);
  const CMeshSurface& fresh = mesh.Surfaces()[3];
  EXPECT_EQ(fresh.colour, 0u);
  EXPECT_EQ(fresh.projection, 2);
  EXPECT_EQ(fresh.axis, 2);
  CMeshPolygon polygon;
  polygon.surface = 99;
  EXPECT_EQ(mesh.SurfaceOf(polygon).projection, 2);  // the initial values, never out of the list
}

TEST(Mesh3D, ImageEntriesGrowWithNullsAndHoldCacheReferences) {
  CTempGameFolder folder;
  test::WriteLwoModelArchive(folder);
  CRecordedMessageBoxes boxes;
  {
    // The block ends the mesh's life before the cache is purged; while the mesh held its
    // references, the picture would not count as unused.
    CMesh3D mesh;
    mesh.SetImage(0, CFilePath("md\\quad.png"));
    mesh.SetImage(1, CFilePath("md\\quad.png"));
    // The list has two entries at this point, so it grows to six and entries 2 to 4 are filled
    // with null.
    mesh.SetImage(5, CFilePath("md\\quad.png"));
    EXPECT_EQ(mesh.GetImageCount(), 6);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(mesh.GetImage(i), nullptr);
    EXPECT_NE(mesh.GetImage(5), nullptr);
    mesh.ClearImage(1);
    EXPECT_EQ(mesh.GetImage(1), nullptr);
    // The valid indices are 0 to kMaxImages - 1; anything outside is ignored without growing the
    // list or showing a box.
    mesh.SetImage(CMesh3D::kMaxImages, CFilePath("md\\quad.png"));
    mesh.SetImage(-1, CFilePath("md\\quad.png"));
    EXPECT_EQ(mesh.GetImageCount(), 6);
    EXPECT_EQ(mesh.GetImage(-1), nullptr);
    EXPECT_EQ(mesh.GetImage(100), nullptr);
  }
  EXPECT_TRUE(boxes.GetBoxes().empty());
  GetImageCache().PurgeUnused();
  EXPECT_FALSE(GetImageCache().Contains(CFilePath("md\\quad.png")));
}

TEST(Mesh3D, MissingPictureShowsTheLoadErrorAndLeavesTheEntryEmpty) {
  CTempGameFolder folder;
  CRecordedMessageBoxes boxes(IDYES);
  CMesh3D mesh;
  mesh.SetImage(0, CFilePath("missing.png"));
  EXPECT_EQ(mesh.GetImage(0), nullptr);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("10092-209"), std::string::npos) << boxes.GetBoxes()[0].text;
}

// Headings are not folded into one turn around zero: (1, -1) gives 5/4 pi, not the equal direction
// -3/4 pi. With no horizontal part the heading is 0 and the pitch a quarter turn up or down. The
// variables keep their values between calls, so the pitch of 0 for the zero vector has to be
// written by the function, as it was -pi / 2 before.
TEST(MeshAngles, HeadingAndPitch) {
  const double pi = std::numbers::pi;
  struct Case {
    double x, z, heading;
  } cases[] = {{0, 0, 0}, {-1, 0, pi / 2}, {1, 0, -pi / 2}, {1, 1, -pi / 4}, {1, -1, pi + pi / 4}};
  for (const Case& c : cases) EXPECT_NEAR(HeadingOf(c.x, c.z), c.heading, 1e-12) << c.x << " " << c.z;
  double h = 0, p = 0;
  XyzToHeadingPitch(0, 2, 0, h, p);
  EXPECT_EQ(h, 0);
  EXPECT_NEAR(p, pi / 2, 1e-12);
  XyzToHeadingPitch(0, -2, 0, h, p);
  EXPECT_NEAR(p, -pi / 2, 1e-12);
  XyzToHeadingPitch(0, 0, 0, h, p);
  EXPECT_EQ(p, 0);
  XyzToHeadingPitch(0, 1, 1, h, p);
  EXPECT_NEAR(p, pi / 4, 1e-12);
}

// The expected u and v belong to corner 0, which lies at the given point. A fatalLine other than 0
// means that an error is expected, and u and v are then not looked at.
struct ImageMapCase {
  int projection;
  int axis;
  CVector3 point;
  double u, v;
  int fatalLine = 0;  // the internal-error box of the map instead of coordinates
};

TEST(Mesh3D, ImageMapsByProjectionAndAxis) {
  // Planar maps add 0.5 to the two coordinates across the axis: along Z, (0.25, -0.5) gives (0.75,
  // 0); along X, u comes from z and v from y. The round maps turn a heading into u as 1 - heading
  // / (2 pi), so a heading of pi gives 0.5. On a sphere v runs from 0 straight above to 1 straight
  // below. An unknown axis ends differently in each projection: as Z, as the fixed pair (1, 0), or
  // as an internal error.
  const ImageMapCase cases[] = {
      {0, 2, {0.25, -0.5, 7}, 0.75, 0.0},
      {0, 0, {1, 0.25, 0.125}, 0.625, 0.75},
      {0, 1, {0.25, 9, -0.25}, 0.75, 0.25},
      {0, 7, {0.25, -0.5, 7}, 0.75, 0.0},  // an unknown planar axis is Z
      {2, 1, {0, 3, 0}, 1.0, 0.0},         // straight above the centre
      {2, 2, {0, 0, -3}, 1.0, 1.0},
      {1, 2, {0, 1, 0.25}, 1.0 - std::numbers::pi * 0.15915494309189535, 0.25},
      {1, 5, {1, 2, 3}, 1.0, 0.0},  // an unknown cylindrical axis
      {2, 5, {1, 2, 3}, 0.0, 0.0, 345},  // an unknown spherical axis
      {2, -1, {1, 2, 3}, 0.0, 0.0, 345},
      {3, 2, {1, 2, 3}, -4.0, -4.0},  // no coordinates from an unknown projection
  };
  for (const ImageMapCase& c : cases) {
    CMesh3D mesh;
    mesh.AddSurface("S");
    CMeshSurface& s = mesh.GetSurface("S");
    s.hasImage = true;
    s.projection = c.projection;
    s.axis = c.axis;
    mesh.AddPoint(c.point.x, c.point.y, c.point.z);
    mesh.AddPoint(c.point.x + 1, c.point.y, c.point.z);
    mesh.AddPoint(c.point.x, c.point.y + 1, c.point.z);
    CMeshPolygon* polygon = mesh.AddTriangle(0, 1, 2);
    polygon->surface = 0;
    // A marker that no map here produces, so the unknown projection can be seen to leave the
    // coordinates untouched.
    polygon->u[0] = polygon->v[0] = -4;
    if (c.fatalLine != 0) {
      ExpectInternalError([&mesh] { mesh.ApplyImageMaps(); }, 10092, c.fatalLine);
      continue;
    }
    mesh.ApplyImageMaps();
    EXPECT_NEAR(mesh.Polygons()[0].u[0], c.u, 1e-12) << c.projection << "/" << c.axis;
    EXPECT_NEAR(mesh.Polygons()[0].v[0], c.v, 1e-12) << c.projection << "/" << c.axis;
  }
}

TEST(Mesh3D, ImageMapsSkipSurfacesWithoutPictures) {
  CMesh3D mesh;
  mesh.AddSurface("S");
  mesh.AddPoint(0.25, 0, 0);
  mesh.AddPoint(1, 0, 0);
  mesh.AddPoint(0, 1, 0);
  mesh.AddTriangle(0, 1, 2);
  // A planar map would give u = 0.25 + 0.5 = 0.75, so the 0 below shows that the surface was
  // passed over for want of a picture.
  mesh.GetSurface("S").projection = 0;
  mesh.ApplyImageMaps();
  EXPECT_EQ(mesh.Polygons()[0].u[0], 0);
}

TEST(Mesh3D, CollectInRectTakesEnabledMeshesOverlappingTheirLastArea) {
  CSceneNode3D root;
  auto* a = new CMesh3D;
  auto* b = new CMesh3D;
  auto* c = new CMesh3D;
  root.AddChild(a);
  a->AddChild(b);
  root.AddChild(c);
  // The areas are set by hand because nothing is drawn here. Cut down to 20, the right edge of a
  // would only touch the search area, which starts at 20.
  a->m_projectedRect = {10, 10, 20.5, 20};
  b->m_projectedRect = {0, 0, 5, 5};
  c->m_projectedRect = {19.2, 0, 30, 30};
  std::vector<CMesh3D*> list;
  root.CollectInRect({20, 0, 25, 40}, list);
  // Children come before their parent; 20.5 rounds out to 21 and overlaps.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], c);
  c->m_enabled = false;
  list.clear();
  root.CollectInRect({20, 0, 25, 40}, list);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace kvq
