/*
 * Builds LWOB and LWO2 model files in memory, runs them through CLwoReader and checks the mesh
 * that comes out. Payloads are joined with operator+, wrapped by SubChunk or Chunk and then by
 * Lwob or Lwo2, so the nesting of the calls is the nesting of the file. LwoArchive covers loading
 * by path, for which an archive has to stand in a temporary game folder first. Message boxes are
 * recorded, so a test can require that a load showed none or exactly one.
 */
#include "scene3d/lwo_reader.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "scene3d/mesh3d.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/lwo_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::Bytes;

// The path is only the model's nominal place: pictures named in the bytes are looked for in its
// directory, md. Each call makes its own reader, so nothing carries over from one load to the
// next.
int32_t LoadFromBytes(CMesh3D& mesh, const Bytes& bytes) {
  CLwoReader reader;
  return reader.LoadBytes(&mesh, CFilePath("md\\model.lwo"), bytes.data(), uint32_t(bytes.size()));
}

Bytes Lwob(const Bytes& chunks) { return test::LwoForm("LWOB", chunks); }
Bytes Lwo2(const Bytes& chunks) { return test::LwoForm("LWO2", chunks); }

// The finished chunk is returned by value so that calls can be nested in one expression. LWO gives
// a chunk a four-byte size and a sub-chunk a two-byte one, so Chunk and SubChunk cannot stand in
// for each other.
Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out;
  test::LwoChunk(out, id, body);
  return out;
}

Bytes SubChunk(const char* id, const Bytes& body) {
  Bytes out;
  test::LwoSubChunk(out, id, body);
  return out;
}

// The left side is a copy, so a named piece can be extended without changing it, as surf is in
// Lwo2SurfaceBlocks.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two big-endian bytes for each value. A negative surface number is given as its 16-bit pattern,
// 0xFFFE for -2. A VX index can be written this way too, as long as its first byte is not FF,
// which marks the four-byte form.
Bytes U2s(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) test::BeU2(b, v);
  return b;
}

Bytes S0(const std::string& s) {
  Bytes b;
  test::LwoS0(b, s);
  return b;
}

Bytes F4(float v) {
  Bytes b;
  test::BeF4(b, v);
  return b;
}

// The valid point indices are 0 to 2; a test that names a higher one does so to have the polygon
// dropped.
Bytes ThreePoints() {
  Bytes b;
  for (float v : {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) test::BeF4(b, v);
  return Chunk("PNTS", b);
}

// The cube built point by point with the mesh's own operations.
void BuildCube(CMesh3D& mesh) {
  const test::LwoModelFixture cube = test::LwoCubeFixture(1);
  for (const auto& p : cube.points) mesh.AddPoint(p[0], p[1], p[2]);
  for (const auto& s : cube.surfaces) mesh.AddSurface(s.name);
  for (const auto& p : cube.polygons) {
    // AddQuad returns null when a corner names no point, so the points must be in the mesh before
    // this loop follows the returned pointer.
    mesh.AddQuad(int32_t(p.points[0]), int32_t(p.points[1]), int32_t(p.points[2]), int32_t(p.points[3]))->surface =
        p.surface;
  }
  // Adding a polygon adds its normal to its corner points, so the sums can be brought to unit
  // length only after the last quad.
  mesh.NormalizeNormals();
  for (size_t i = 0; i < cube.surfaces.size(); ++i) {
    // A new surface starts with colour 0. The reader gives the colours it loads an alpha byte of
    // FF, so the expected mesh needs it as well.
    mesh.Surfaces()[i].colour = 0xFF000000u | cube.surfaces[i].rgb;
    mesh.Surfaces()[i].diffuse = 1;
  }
}

// The sizes are asserted because the loops index both meshes by the size of a; a failed assertion
// leaves this helper only, and the calling test goes on. Vectors, levels and texture coordinates
// are compared exactly, without a tolerance, so both meshes have to arrive at the same bits.
void ExpectSameMesh(const CMesh3D& a, const CMesh3D& b) {
  ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
  ASSERT_EQ(a.GetPolygonCount(), b.GetPolygonCount());
  for (int i = 0; i < a.GetPointCount(); ++i) {
    const CMeshPoint& p = a.Points()[size_t(i)];
    const CMeshPoint& q = b.Points()[size_t(i)];
    EXPECT_FALSE(p.position != q.position) << "point " << i;
    EXPECT_FALSE(p.normal != q.normal) << "normal " << i;
    EXPECT_EQ(p.useCount, q.useCount);
  }
  for (int i = 0; i < a.GetPolygonCount(); ++i) {
    const CMeshPolygon& p = a.Polygons()[size_t(i)];
    const CMeshPolygon& q = b.Polygons()[size_t(i)];
    EXPECT_EQ(p.vertexCount, q.vertexCount);
    // All four corner slots are compared, so the unused slot of a triangle has to match too. The
    // texture coordinates below are compared just for the corners in use.
    EXPECT_EQ(std::vector<int32_t>(p.vertices, p.vertices + 4), std::vector<int32_t>(q.vertices, q.vertices + 4));
    EXPECT_EQ(p.surface, q.surface) << "polygon " << i;
    EXPECT_FALSE(p.normal != q.normal);
    for (int k = 0; k < p.vertexCount; ++k) {
      EXPECT_EQ(p.u[k], q.u[k]);
      EXPECT_EQ(p.v[k], q.v[k]);
    }
  }
  ASSERT_EQ(a.Surfaces().size(), b.Surfaces().size());
  EXPECT_EQ(a.SurfaceNames(), b.SurfaceNames());
  for (size_t i = 0; i < a.Surfaces().size(); ++i) {
    const CMeshSurface& s = a.Surfaces()[i];
    const CMeshSurface& t = b.Surfaces()[i];
    EXPECT_EQ(s.colour, t.colour) << "surface " << i;
    EXPECT_EQ(s.diffuse, t.diffuse);
    EXPECT_EQ(s.transparency, t.transparency);
    EXPECT_EQ(s.hasImage, t.hasImage);
    EXPECT_EQ(s.projection, t.projection);
    EXPECT_EQ(s.axis, t.axis);
    EXPECT_FALSE(s.textureCentre != t.textureCentre);
  }
}

class LwoArchive : public ::testing::Test {
 protected:
  // Runs before each test body, since Load finds a model only when it lies in an archive.
  void SetUp() override { test::WriteLwoModelArchive(m_folder); }

  int32_t Load(CMesh3D& mesh, const char* path) {
    CLwoReader reader;
    return reader.Load(&mesh, CFilePath(path));
  }

  CTempGameFolder m_folder;
  CRecordedMessageBoxes m_boxes;
};

TEST_F(LwoArchive, BothFormsOfTheCubeReadBackToTheCubeBuiltInCode) {
  CMesh3D built, lwob, lwo2;
  BuildCube(built);
  EXPECT_EQ(Load(lwob, "md\\cube.lwo"), CLwoReader::kLoaded);
  EXPECT_EQ(Load(lwo2, "md\\cube2.lwo"), CLwoReader::kLoaded);
  {
    SCOPED_TRACE("LWOB");
    ExpectSameMesh(lwob, built);
  }
  {
    SCOPED_TRACE("LWO2");
    ExpectSameMesh(lwo2, built);
  }
  // The comparisons show only that the meshes agree; the fixed count shows that they are a whole
  // cube and not three empty meshes.
  EXPECT_EQ(lwob.GetPolygonCount(), 6);
  EXPECT_TRUE(m_boxes.GetBoxes().empty());
}

TEST_F(LwoArchive, TexturedQuadLoadsItsPictureFromBesideTheModel) {
  for (const char* path : {"md\\quad.lwo", "md\\quad2.lwo"}) {
    SCOPED_TRACE(path);
    CMesh3D mesh;
    ASSERT_EQ(Load(mesh, path), CLwoReader::kLoaded);
    const CMeshSurface& surface = mesh.Surfaces()[0];
    ASSERT_TRUE(surface.hasImage);
    EXPECT_EQ(surface.projection, 0);
    EXPECT_EQ(surface.axis, 2);
    CImage32* picture = mesh.GetImage(surface.imageIndex);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 64);
    // Planar along Z about the centre: the quad's corners span the picture.
    const CMeshPolygon& quad = mesh.Polygons()[0];
    // The test never calls ApplyImageMaps, so these values also show that loading has already
    // filled in the coordinates. The corners run from low u and low v up to high v, across to high
    // u and back down.
    const double u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(quad.u[i], u[i]);
      EXPECT_EQ(quad.v[i], v[i]);
    }
  }
  EXPECT_TRUE(m_boxes.GetBoxes().empty());
}

TEST_F(LwoArchive, ResultCodes) {
  CMesh3D missing;
  EXPECT_EQ(Load(missing, "md\\none.lwo"), CLwoReader::kCannotOpen);
  m_folder.WriteFile("md\\loose.lwo", test::WriteLwob(test::LwoCubeFixture(1)));
  EXPECT_EQ(Load(missing, "md\\loose.lwo"), CLwoReader::kCannotOpen);  // archives only
  // One mesh serves both failed loads, so this covers them together: a file that cannot be opened
  // adds no points.
  EXPECT_EQ(missing.GetPointCount(), 0);
  CMesh3D other;
  EXPECT_EQ(LoadFromBytes(other, test::LwoForm("ILBM", ThreePoints())), CLwoReader::kUnknownForm);
  EXPECT_EQ(other.GetPointCount(), 0);
  CMesh3D notForm;
  // A file whose outer chunk is not a FORM gives kLoaded with an empty mesh, so the result code
  // alone does not tell a caller that something was read. The LWOB form nested inside is not
  // searched for.
  EXPECT_EQ(LoadFromBytes(notForm, Chunk("CAT ", Lwob(ThreePoints()))), CLwoReader::kLoaded);
  EXPECT_EQ(notForm.GetPointCount(), 0);
}

// A record is a corner count, the corners and a surface number that counts from 1. A skipped
// record must be consumed together with its surface number, or every record after it would be read
// two bytes out of step.
TEST(LwoReader, LwobPolygonCountsAndSurfaceNumbers) {
  // 1 and 5 corners are skipped whole; 2 corners make a triangle with a repeated corner;
  // surface -2 is surface 1; surface 0 names none and takes the default.
  const Bytes polygons = U2s({1, 0, 1}) + U2s({5, 0, 1, 2, 0, 1, 1}) + U2s({3, 0, 1, 2, 0xFFFE}) +
                         U2s({2, 1, 2, 1}) + U2s({3, 0, 1, 2, 0}) + U2s({3, 0, 1, 9, 1});
  CMesh3D mesh;
  EXPECT_EQ(LoadFromBytes(mesh, Lwob(Chunk("SRFS", S0("A") + S0("B")) + ThreePoints() + Chunk("POLS", polygons))), 0);
  ASSERT_EQ(mesh.GetPolygonCount(), 3);  // the polygon naming point 9 is dropped
  // The sign is dropped and the number made zero-based: -2 becomes 2, then index 1, which is B.
  EXPECT_EQ(mesh.Polygons()[0].surface, 1);
  // Corners 1, 2 become 1, 2, 2.
  EXPECT_EQ(mesh.Polygons()[1].vertices[2], 2);
  EXPECT_EQ(mesh.Polygons()[1].surface, 0);
  EXPECT_EQ(mesh.Polygons()[2].surface, 0);
}

TEST(LwoReader, LwobSurfaceLevels) {
  // Integer levels are scaled so that 255 is 1, which makes 51 come out as 0.2. The integer TRAN
  // follows the float VTRN but must not replace it, or the transparency would be 1 instead of 0.8.
  // The fourth COLR byte, 0x99, must not reach the colour, whose top byte is FF.
  const Bytes surf = S0("A") + SubChunk("COLR", Bytes{0x10, 0x20, 0x30, 0x99}) + SubChunk("DIFF", U2s({255})) +
                     SubChunk("VTRN", F4(0.8f)) + SubChunk("TRAN", U2s({255})) + SubChunk("SPEC", U2s({51}));
  CMesh3D mesh;
  LoadFromBytes(mesh, Lwob(Chunk("SRFS", S0("A")) + Chunk("SURF", surf)));
  const CMeshSurface& s = mesh.Surfaces()[0];
  EXPECT_EQ(s.colour, 0xFF102030u);
  EXPECT_EQ(s.diffuse, 1.0);
  // The expected value is the float widened to double; the double literal 0.8 differs from it in
  // the low bits and would fail the exact comparison.
  EXPECT_EQ(s.transparency, double(0.8f));
  EXPECT_EQ(s.specular, 0.2);
}

TEST(LwoReader, LwobTextureChunksCountOnlyInsideCtex) {
  Bytes axisY = U2s({2});
  Bytes centre;
  test::LwoVec12(centre, {1, 2, 3});
  // The first TCTR comes before any CTEX and the second after BTEX has ended it, so neither may
  // move the centre from zero. TFLG lies inside, and its value 2, the second bit, selects axis 1.
  const Bytes surf = S0("A") + SubChunk("TCTR", centre) + SubChunk("CTEX", S0("Spherical Image Map")) +
                     SubChunk("TFLG", axisY) + SubChunk("BTEX", {}) + SubChunk("TCTR", centre);
  CMesh3D mesh;
  LoadFromBytes(mesh, Lwob(Chunk("SRFS", S0("A")) + Chunk("SURF", surf)));
  const CMeshSurface& s = mesh.Surfaces()[0];
  EXPECT_EQ(s.projection, 2);
  EXPECT_EQ(s.axis, 1);
  EXPECT_FALSE(s.textureCentre != CVector3());
}

TEST(LwoReader, Lwo2PolygonTypesTagsAndVx) {
  Bytes points;
  // The points lie on the curve y = x * x, so the three are not on one line and the triangle has a
  // real normal.
  for (int i = 0; i < 3; ++i) test::LwoVec12(points, {float(i), float(i * i), 0});
  // After the good triangle come a record with no corners and one that claims three but ends with
  // the chunk; neither may add a polygon. The PTCH list starts with corner 2, so a first corner of
  // 0 shows that the kept polygon is the one from FACE.
  const Bytes face = Bytes{'F', 'A', 'C', 'E'} + U2s({3, 0, 1, 2, 0, 3}) ;
  const Bytes patch = Bytes{'P', 'T', 'C', 'H'} + U2s({3, 2, 1, 0});
  // A polygon index of FF 00 00 00 is VX 0; the tag of polygon 5 is ignored.
  const Bytes tags = Bytes{'S', 'U', 'R', 'F'} + Bytes{0xFF, 0, 0, 0} + U2s({1}) + U2s({5, 1});
  CMesh3D mesh;
  LoadFromBytes(mesh, Lwo2(Chunk("TAGS", S0("A") + S0("B")) + Chunk("PNTS", points) + Chunk("POLS", face) +
                           Chunk("POLS", patch) + Chunk("PTAG", tags)));
  ASSERT_EQ(mesh.GetPolygonCount(), 1);
  EXPECT_EQ(mesh.Polygons()[0].vertices[0], 0);
  EXPECT_EQ(mesh.Polygons()[0].surface, 1);
}

// The first record names corners 0, 1 and 2 with the middle one in the long form. Read as two
// short indices, FF 00 00 01 would give 0xFF00 first, which is no point, and the polygon would be
// lost. The second record is dropped for its last corner, 65279.
TEST(LwoReader, Lwo2VxReadsTwoOrFourBytes) {
  Bytes points;
  for (int i = 0; i < 3; ++i) test::LwoVec12(points, {float(i), 1, 0});
  // FF 00 00 01 is index 1 in four bytes; FE FF would be 0xFEFF in two and is out of range.
  const Bytes face = Bytes{'F', 'A', 'C', 'E'} + U2s({3, 0}) + Bytes{0xFF, 0, 0, 1} + U2s({2}) + U2s({3, 0, 1}) +
                     Bytes{0xFE, 0xFF};
  CMesh3D mesh;
  LoadFromBytes(mesh, Lwo2(Chunk("PNTS", points) + Chunk("POLS", face)));
  ASSERT_EQ(mesh.GetPolygonCount(), 1);
  EXPECT_EQ(mesh.Polygons()[0].vertices[1], 1);
}

TEST(LwoReader, Lwo2SurfaceBlocks) {
  Bytes centre;
  test::LwoVec12(centre, {4, 5, 6});
  // LWO2 puts a VX envelope index after such a vector; the two zero bytes are that index, here and
  // after the colour below.
  centre.push_back(0);
  centre.push_back(0);
  const Bytes imap = SubChunk("IMAP", S0("\x80")) + SubChunk("PROJ", U2s({1})) + SubChunk("AXIS", U2s({0})) +
                     SubChunk("TMAP", SubChunk("CNTR", centre)) + SubChunk("IMAG", U2s({3}));
  const Bytes proc = SubChunk("PROC", S0("\x80")) + SubChunk("TMAP", SubChunk("CNTR", centre));
  Bytes colour;
  test::LwoVec12(colour, {1.0f, 0.5f, 2.0f});
  colour.push_back(0);
  colour.push_back(0);
  // An LWO2 SURF begins with two strings, its own name and that of a source surface, where LWOB
  // has just one.
  const Bytes surf = S0("A") + S0("") + SubChunk("COLR", colour) + SubChunk("DIFF", F4(0.5f) + U2s({0})) +
                     SubChunk("BLOK", imap);
  CMesh3D imapOnly;
  LoadFromBytes(imapOnly, Lwo2(Chunk("TAGS", S0("A")) + Chunk("SURF", surf)));
  const CMeshSurface& s = imapOnly.Surfaces()[0];
  // The middle channel is cut, not rounded: 0.5 * 255 = 127.5 gives 7F.
  EXPECT_EQ(s.colour, 0xFFFF7FFFu);  // channels over 1 are held at 255
  EXPECT_EQ(s.diffuse, 0.5);
  EXPECT_EQ(s.projection, 1);
  EXPECT_EQ(s.axis, 0);
  EXPECT_TRUE(s.hasImage);
  // No CLIP chunk defines picture 3; the surface keeps the number it was given all the same.
  EXPECT_EQ(s.imageIndex, 3);
  EXPECT_FALSE(s.textureCentre != CVector3());  // a TMAP inside IMAP is skipped
  CMesh3D withProc;
  // The same surface with a second block: this time the TMAP follows a PROC header, and its centre
  // does reach the surface.
  LoadFromBytes(withProc, Lwo2(Chunk("TAGS", S0("A")) + Chunk("SURF", surf + SubChunk("BLOK", proc))));
  EXPECT_FALSE(withProc.Surfaces()[0].textureCentre != CVector3(4, 5, 6));
}

// Every name but "(none)" asks for the picture of its file part in the model's
// directory; a name that finds no picture shows the load box and leaves its entry empty.
TEST(LwoReader, ImageNamesAreTakenByTheirFileNameAndUnreadableOnesShowTheLoadBox) {
  CTempGameFolder folder;
  folder.WriteFile("md/maps/x.png", "not a picture");  // "md\\" and "md\\.." are real folders
  const std::string longName(300, 'x');
  // The asked flag also decides whether the surface counts as having an image, even though none of
  // these names yields a picture.
  const struct Case {
    std::string name;
    bool asked;  // the reader asked the cache for a picture
  } cases[] = {{".", true},      {"..", true},    {"maps\\..", true},  {"", true},
               {"maps/", true}, {"(none)", false}, {longName, true}, {"a/b\\c.png", true}};
  for (const Case& c : cases) {
    // A new recorder for each name keeps the box count to that one load.
    CRecordedMessageBoxes boxes(IDYES);
    const Bytes surf = S0("A") + SubChunk("CTEX", S0("Planar Image Map")) + SubChunk("TIMG", S0(c.name));
    CMesh3D mesh;
    LoadFromBytes(mesh, Lwob(Chunk("SRFS", S0("A")) + Chunk("SURF", surf)));
    // Shortened for the failure message, so the name of 300 characters shows as ten and its
    // length.
    const std::string shown = c.name.substr(0, 10) + " (" + std::to_string(c.name.size()) + " bytes)";
    EXPECT_EQ(mesh.GetImageCount(), c.asked ? 1 : 0) << shown;
    EXPECT_EQ(mesh.Surfaces()[0].hasImage, c.asked) << shown;
    // GetImage gives null both for an empty entry and for an index past the list, so this also
    // holds for "(none)", where the list stays empty.
    EXPECT_EQ(mesh.GetImage(0), nullptr) << shown;
    ASSERT_EQ(boxes.GetBoxes().size(), c.asked ? 1u : 0u) << shown;
    if (c.asked) {
      EXPECT_NE(boxes.GetBoxes()[0].text.find("10092-209"), std::string::npos) << shown;
    }
  }
  // The clip of LWO2 likewise, and a clip number of 2^32 - 1 is ignored.
  CRecordedMessageBoxes boxes(IDYES);
  // Clip 2 goes to entry 2, which makes the list three long with nothing in entries 0 and 1. The
  // second clip names a missing picture as well, so the single box below shows that it was never
  // looked up.
  const Bytes clips = Chunk("CLIP", Bytes{0, 0, 0, 2} + SubChunk("STIL", S0(".."))) +
                      Chunk("CLIP", Bytes{0xFF, 0xFF, 0xFF, 0xFF} + SubChunk("STIL", S0("a.png")));
  CMesh3D mesh;
  LoadFromBytes(mesh, Lwo2(clips));
  EXPECT_EQ(mesh.GetImageCount(), 3);
  EXPECT_EQ(mesh.GetImage(2), nullptr);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("10092-209"), std::string::npos);
}

TEST(LwoReader, SurfaceOfAMeshWithoutSurfacesIsTheDefaultOne) {
  CMesh3D mesh;
  // There is no SRFS chunk, so the name Lonely is not listed anywhere and the settings must land
  // in surface 0, made for the purpose.
  LoadFromBytes(mesh, Lwob(Chunk("SURF", S0("Lonely") + SubChunk("COLR", Bytes{1, 2, 3, 0}))));
  ASSERT_EQ(mesh.Surfaces().size(), 1u);
  EXPECT_EQ(mesh.Surfaces()[0].colour, 0xFF010203u);
}

// Chunk sizes past the parent, past the file or wrapping stay inside the file.
TEST(LwoReader, ChunkSizesAreClampedToTheirParentAndTheFile) {
  const Bytes cube = test::WriteLwob(test::LwoCubeFixture(1));
  // The first two sizes wrap in 32 bits once the 8 header bytes are added, to 7 and to 0; the
  // third is the largest signed value, and the last is simply larger than the file.
  for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x7FFFFFFFu, 0x10000u}) {
    Bytes form = cube;
    // Bytes 4 to 7 of the file are the size of the FORM, high byte first.
    form[4] = uint8_t(size >> 24), form[5] = uint8_t(size >> 16), form[6] = uint8_t(size >> 8), form[7] = uint8_t(size);
    CMesh3D mesh;
    EXPECT_EQ(LoadFromBytes(mesh, form), 0);
    EXPECT_EQ(mesh.GetPolygonCount(), 6) << std::hex << size;
  }
  // A PNTS chunk claiming 4 GB holds only the points that the file has.
  const Bytes huge = Lwob(Bytes{'P', 'N', 'T', 'S', 0xFF, 0xFF, 0xFF, 0xF0} + Bytes(24, 0));
  CMesh3D mesh;
  EXPECT_EQ(LoadFromBytes(mesh, huge), 0);
  // The file holds 24 bytes after the header, and a point takes 12.
  EXPECT_EQ(mesh.GetPointCount(), 2);
  // A PNTS header cut by the end of its form holds no points at all.
  Bytes cut = Lwob(Bytes{'P', 'N', 'T', 'S'});
  // These bytes are added after the form was wrapped, so they are in the file but past the form's
  // end at byte 16. A reader that checked only the end of the file would find two points here.
  cut = cut + Bytes{0, 0, 0, 24} + Bytes(24, 0);
  cut[7] = 8;  // the form ends inside the PNTS header
  CMesh3D none;
  EXPECT_EQ(LoadFromBytes(none, cut), 0);
  EXPECT_EQ(none.GetPointCount(), 0);
}

TEST_F(LwoArchive, EveryCutOfEveryFixtureLoadsSafely) {
  // Should a cut leave a picture name that finds nothing, the load box gets an answer and the run
  // goes on.
  CRecordedMessageBoxes yes(IDYES);
  const test::LwoModelFixture quad = test::LwoTexturedQuadFixture("quad.png");
  const test::LwoModelFixture cube = test::LwoCubeFixture(1);
  for (const Bytes& file : {test::WriteLwob(cube), test::WriteLwo2(cube), test::WriteLwob(quad), test::WriteLwo2(quad)}) {
    // The upper bound is included, so the empty file and the whole file are both tried.
    for (size_t cut = 0; cut <= file.size(); ++cut) {
      CMesh3D mesh;
      // The copy ends exactly at the cut, so the reader gets no bytes beyond it. At cut 0 the
      // vector is empty, and data() may then be null with a size of 0.
      const Bytes bytes(file.begin(), file.begin() + long(cut));
      CLwoReader reader;
      const int32_t result = reader.LoadBytes(&mesh, CFilePath("md\\quad.lwo"), bytes.data(), uint32_t(bytes.size()));
      EXPECT_TRUE(result == 0 || result == 2) << cut;
      // Whatever was read before the cut must already be consistent: a polygon may be in the mesh
      // only if it is valid.
      for (const CMeshPolygon& p : mesh.Polygons()) EXPECT_TRUE(mesh.IsValidPolygon(p)) << cut;
    }
  }
}

}  // namespace
}  // namespace kvq
