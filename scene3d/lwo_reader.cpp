/*
 * Parses a tree of sized chunks from memory and fills a mesh from it. The form type picks a table
 * of chunk readers, and nested sub-chunks are walked the same way. The readers share one read
 * position and one current end: entering a chunk saves the parent's end, and leaving it moves to
 * the chunk's end and restores the parent's, so the two calls must stay paired. Points must come
 * before the polygons that use them, and texture coordinates are worked out last, when the
 * surfaces are complete.
 */
#include "scene3d/lwo_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/file_stream.h"
#include "scene3d/mesh3d.h"

namespace kvq {

namespace {

// The first character goes into the top byte, so "FORM" is 0x464F524D. It must stay constexpr
// because the ids serve as case labels.
constexpr uint32_t Id(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

// Names are held as in a 128-byte buffer: longer ones are cut.
constexpr size_t kMaxNameLength = 127;

// LWOB's V... sub-chunks, which override the integer values after them.
enum ValueFlag : uint32_t { kVdif = 1, kVlum = 2, kVspc = 4, kVtrn = 8 };

int32_t ColourChannel(double value) { return std::clamp(TruncToInt(value * 255), 0, 255); }

}  // namespace

int32_t CLwoReader::Load(CMesh3D* mesh, const CFilePath& path) {
  CFileStream file;
  // A failed load returns before the mesh is touched.
  if (file.Load(path, false) != 0) return kCannotOpen;
  return LoadBytes(mesh, path, file.GetData(), file.GetSize());
}

int32_t CLwoReader::LoadBytes(CMesh3D* mesh, const CFilePath& path, const uint8_t* data, uint32_t size) {
  m_path = path;
  m_mesh = mesh;
  // The bytes are borrowed, not copied, so the caller's buffer must outlive the parse.
  m_data = data;
  m_size = size;
  m_position = 0;
  m_end = size;
  m_ends.clear();
  uint32_t id = 0;
  const uint32_t formSize = EnterChunk(id);
  if (id == Id("FORM")) {
    const uint32_t type = ReadId();
    if (type == Id("LWO2")) {
      ReadChunks({{Id("TAGS"), &CLwoReader::ReadTags},
                  {Id("PNTS"), &CLwoReader::ReadLwo2Points},
                  {Id("POLS"), &CLwoReader::ReadLwo2Polygons},
                  {Id("PTAG"), &CLwoReader::ReadPolygonTags},
                  {Id("SURF"), &CLwoReader::ReadLwo2Surface},
                  {Id("CLIP"), &CLwoReader::ReadClip}});
    } else if (type == Id("LWOB")) {
      ReadChunks({{Id("PNTS"), &CLwoReader::ReadLwobPoints},
                  {Id("POLS"), &CLwoReader::ReadLwobPolygons},
                  {Id("SRFS"), &CLwoReader::ReadSurfaceNames},
                  {Id("SURF"), &CLwoReader::ReadLwobSurface}});
    } else {
      return kUnknownForm;
    }
  }
  LeaveChunk(formSize);
  // This waits until the chunks are read, because a polygon's surface index and that surface's
  // projection, axis and centre may arrive after the polygon itself.
  m_mesh->ApplyImageMaps();
  return kLoaded;
}

// Reads past the end of the file give zero bytes and leave the position at the end.
uint32_t CLwoReader::ReadId() { return ReadU4(); }

uint32_t CLwoReader::ReadU2() {
  uint32_t v = 0;
  // The limit is the file's size, not m_end, so a value may run past its chunk; LeaveChunk then
  // sets the position back to the chunk's end.
  for (int i = 0; i < 2; ++i) v = v << 8 | (m_position < m_size ? m_data[m_position++] : 0);
  return v;
}

// The narrowing to 16 bits restores the sign: 0xFFFF becomes -1, not 65535.
int32_t CLwoReader::ReadI2() { return int16_t(uint16_t(ReadU2())); }

uint32_t CLwoReader::ReadU4() { return ReadU2() << 16 | ReadU2(); }

double CLwoReader::ReadF4() { return double(std::bit_cast<float>(ReadU4())); }

CVector3 CLwoReader::ReadVec12() {
  // Separate statements fix the order x, y, z; as arguments of one call the three reads could run
  // in any order.
  const double x = ReadF4();
  const double y = ReadF4();
  const double z = ReadF4();
  return CVector3(x, y, z);
}

// An index of two or four bytes. A first half below 0xFF00 is the whole value; otherwise two more
// bytes follow and the top byte, a mere marker, is masked off: FF 01 00 02 gives 0x010002, or
// 65538.
uint32_t CLwoReader::ReadVx() {
  const uint32_t v = ReadU2();
  if (v < 0xFF00) return v;
  return ((v << 16) | ReadU2()) & 0x00FFFFFF;
}

// A zero-ended name, padded to an even length; it ends at the chunk's end
// when its zero byte is missing. Returns the bytes consumed.
uint32_t CLwoReader::ReadString(std::string& out) {
  out.clear();
  const uint32_t start = m_position;
  // Enter keeps m_end within the file, so the bytes can be indexed here without a check against
  // m_size.
  while (m_position < m_end) {
    const char c = char(m_data[m_position++]);
    if (c == 0) break;
    // Characters beyond the limit are still consumed, so the position ends up behind the whole
    // name.
    if (out.size() < kMaxNameLength) out.push_back(c);
  }
  // The zero byte counts towards the length: "ab" takes three bytes and one of padding, "abc"
  // takes four and none.
  if ((m_position - start) % 2 != 0 && m_position < m_end) ++m_position;
  return m_position - start;
}

uint32_t CLwoReader::ReadColour4() {
  const uint32_t rgbx = ReadU4();
  // The lowest byte is dropped and full alpha put on top: 0x11223300 becomes 0xFF112233.
  return 0xFF000000u + (rgbx >> 8);
}

// Returns the size the header claims, not the clipped one, because LeaveChunk needs it to tell
// whether a padding byte follows.
uint32_t CLwoReader::EnterChunk(uint32_t& id) {
  id = ReadId();
  const uint32_t size = ReadU4();
  Enter(size);
  return size;
}

// Differs from EnterChunk in the size field, which has two bytes here instead of four.
uint32_t CLwoReader::EnterSubChunk(uint32_t& id) {
  id = ReadId();
  const uint32_t size = ReadU2();
  Enter(size);
  return size;
}

// A chunk never reaches past its parent or the file, whatever size it claims.
uint32_t CLwoReader::Enter(uint64_t size) {
  m_ends.push_back(m_end);
  // The sum is made in 64 bits so that a huge size cannot wrap round: position 8 plus 0xFFFFFFFF
  // is 4294967303, and the parent's end wins. If the header itself overran the parent, the new end
  // lies before the position and HasMore is false at once.
  m_end = uint32_t(std::min<uint64_t>({uint64_t(m_position) + size, m_end, m_size}));
  return m_end;
}

void CLwoReader::LeaveChunk(uint32_t size) {
  // The position goes to the chunk's end whether its reader stopped early, ran over or did not
  // exist. This is what skips unknown chunks and keeps the next header aligned.
  m_position = m_end;
  if (!m_ends.empty()) {
    m_end = m_ends.back();
    m_ends.pop_back();
  }
  // Chunks of odd size are followed by a padding byte that the size leaves out: a chunk of 5 bytes
  // starting at 20 ends at 25, and the next begins at 26.
  if (size % 2 != 0 && m_position < m_size) ++m_position;
}

void CLwoReader::ReadChunks(std::initializer_list<ChunkReader> readers) {
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterChunk(id);
    for (const ChunkReader& reader : readers) {
      if (id == reader.id) (this->*reader.read)();
    }
    LeaveChunk(size);
  }
}

void CLwoReader::ReadLwobPoints() {
  // A header that ran past its parent's end leaves no room for points.
  const uint32_t count = m_position < m_end ? (m_end - m_position) / 12 : 0;
  // Earlier points are discarded, so a second chunk of points replaces the first. The count is
  // rounded down: 30 bytes hold two points, and LeaveChunk passes over the other six bytes.
  m_mesh->ResetPoints(int32_t(count));
  for (uint32_t i = 0; i < count; ++i) {
    const CVector3 p = ReadVec12();
    m_mesh->AddPoint(p.x, p.y, p.z);
  }
}

void CLwoReader::ReadLwo2Points() { ReadLwobPoints(); }

// Takes two to four corners; other counts add nothing. The mesh may also refuse a polygon whose
// corner names no point, hence the null check before the surface is set.
void CLwoReader::AddPolygon(uint32_t count, const uint32_t* indices, int32_t surface) {
  CMeshPolygon* polygon = nullptr;
  // An index too large for int32_t is held at INT32_MAX instead of turning negative.
  const auto index = [&](int i) { return int32_t(std::min<uint32_t>(indices[i], INT32_MAX)); };
  if (count == 4) polygon = m_mesh->AddQuad(index(0), index(1), index(2), index(3));
  if (count == 3) polygon = m_mesh->AddTriangle(index(0), index(1), index(2));
  // A line has no third corner, so its second one is used twice.
  if (count == 2) polygon = m_mesh->AddTriangle(index(0), index(1), index(1));
  if (polygon) polygon->surface = surface;
}

void CLwoReader::ReadLwobPolygons() {
  m_mesh->ResetPolygons(256);
  while (HasMore()) {
    // The low ten bits hold the corner count, the upper six are dropped: 0x0403 means three
    // corners.
    const uint32_t n = ReadU2() & 0x3FF;
    uint32_t indices[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t index = ReadU2();
      // All n indices are read although four at most are kept; stopping early would leave the
      // position in the middle of the polygon.
      if (i < 4) indices[i] = index;
    }
    // Surfaces count from 1 (negative: detail polygons follow); 0 names none
    // and takes the default surface.
    const int32_t surface = std::max(std::abs(ReadI2()) - 1, 0);
    AddPolygon(n, indices, surface);
  }
  // Must follow the last polygon, since adding one sums its normal into its points.
  m_mesh->NormalizeNormals();
}

void CLwoReader::ReadLwo2Polygons() {
  if (ReadId() != Id("FACE")) return;
  m_mesh->ResetPolygons(256);
  while (HasMore()) {
    const uint32_t n = ReadU2() & 0x3FF;
    uint32_t indices[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t index = ReadVx();
      if (i < 4) indices[i] = index;
    }
    // Polygons start on surface 0 here; ReadPolygonTags sets their index later.
    AddPolygon(n, indices, 0);
  }
  m_mesh->NormalizeNormals();
}

// The order of the names matters: each adds a surface at the next index, counting from 0, and
// polygons refer to surfaces by that index.
void CLwoReader::ReadSurfaceNames() {
  std::string name;
  while (HasMore()) {
    ReadString(name);
    m_mesh->AddSurface(name);
  }
}

void CLwoReader::ReadTags() { ReadSurfaceNames(); }

void CLwoReader::ReadPolygonTags() {
  // Other kinds of tag are skipped, as they would overwrite the surface indices.
  if (ReadId() != Id("SURF")) return;
  auto& polygons = m_mesh->Polygons();
  while (HasMore()) {
    const uint32_t polygon = ReadVx();
    const auto tag = int32_t(ReadU2());
    // The polygon number is checked here but the tag is not: SurfaceOf answers an index that names
    // no surface with default values.
    if (polygon < polygons.size()) polygons[polygon].surface = tag;
  }
}

void CLwoReader::ReadLwobSurface() {
  std::string name;
  ReadString(name);
  // The reference points into the mesh's surface vector, so no surface may be added while this
  // chunk is being read.
  CMeshSurface& surface = m_mesh->GetSurface(name);
  // Both fields describe one surface and must start afresh, or the last surface's texture and
  // flags would carry over.
  m_texture = 0;
  m_valueFlags = 0;
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    ReadLwobSurfaceChunk(id, surface);
    LeaveChunk(size);
  }
}

void CLwoReader::ReadLwobSurfaceChunk(uint32_t id, CMeshSurface& surface) {
  // The integer levels give way to the float ones of V... chunks met before them.
  const auto level = [&](double& field, uint32_t flag) {
    const int32_t v = ReadI2();
    // The float level wins in either order: a V... chunk that comes later overwrites the field,
    // and one that came earlier has set its flag. A stored 51 gives 0.2.
    if (!(m_valueFlags & flag)) field = v / 255.0;
  };
  const auto value = [&](double& field, uint32_t flag) {
    field = ReadF4();
    m_valueFlags |= flag;
  };
  switch (id) {
    case Id("COLR"): surface.colour = ReadColour4(); return;
    case Id("DIFF"): level(surface.diffuse, kVdif); return;
    case Id("LUMI"): level(surface.luminosity, kVlum); return;
    case Id("SPEC"): level(surface.specular, kVspc); return;
    case Id("TRAN"): level(surface.transparency, kVtrn); return;
    case Id("VDIF"): value(surface.diffuse, kVdif); return;
    case Id("VLUM"): value(surface.luminosity, kVlum); return;
    case Id("VSPC"): value(surface.specular, kVspc); return;
    case Id("VTRN"): value(surface.transparency, kVtrn); return;
    case Id("BTEX"): case Id("DTEX"): case Id("LTEX"): case Id("RTEX"): case Id("STEX"): case Id("TTEX"):
      // Remembering the other textures makes the check below ignore their centre, flags and
      // picture, so that they do not overwrite those of the colour texture.
      m_texture = id;
      return;
    default: break;
  }
  if (id == Id("CTEX")) {
    m_texture = id;
    std::string type;
    ReadString(type);
    // A type that matches none of the names leaves the projection unchanged; a new surface starts
    // with 2.
    if (type == "Planar Image Map") surface.projection = 0;
    if (type == "Cylindrical Image Map") surface.projection = 1;
    if (type == "Spherical Image Map") surface.projection = 2;
    return;
  }
  if (m_texture != Id("CTEX")) return;
  if (id == Id("TCTR")) surface.textureCentre = ReadVec12();
  if (id == Id("TFLG")) {
    const uint32_t flags = ReadU2();
    // The lowest set bit wins, so flags of 6 give axis 1; with none of the three set the axis
    // stays as it is.
    if (flags & 1) {
      surface.axis = 0;
    } else if (flags & 2) {
      surface.axis = 1;
    } else if (flags & 4) {
      surface.axis = 2;
    }
  }
  if (id == Id("TIMG")) {
    std::string name;
    ReadString(name);
    if (name == "(none)") return;
    surface.hasImage = true;
    // The picture goes behind the existing ones: with two present it gets index 2, and SetImage
    // grows the list to three. The index must be taken before that call.
    surface.imageIndex = m_mesh->GetImageCount();
    m_mesh->SetImage(surface.imageIndex, ImagePath(name));
  }
}

void CLwoReader::ReadLwo2Surface() {
  std::string name;
  std::string source;
  ReadString(name);
  // The second name is read to get past it and is not used.
  ReadString(source);
  CMeshSurface& surface = m_mesh->GetSurface(name);
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    if (id == Id("COLR")) {
      const CVector3 c = ReadVec12();
      ReadVx();
      surface.colour = 0xFF000000u + uint32_t(ColourChannel(c.x) * 0x10000 + ColourChannel(c.y) * 0x100 +
                                              ColourChannel(c.z));
    }
    if (id == Id("DIFF")) surface.diffuse = ReadF4();
    if (id == Id("LUMI")) surface.luminosity = ReadF4();
    if (id == Id("SPEC")) surface.specular = ReadF4();
    if (id == Id("TRAN")) surface.transparency = ReadF4();
    if (id == Id("BLOK")) ReadBlock(surface);
    LeaveChunk(size);
  }
}

// The block's first sub-chunk tells its type. The header reader leaves the position just behind
// it, so the chosen reader's loop covers the rest of the block; other types are passed over by the
// caller's LeaveChunk.
void CLwoReader::ReadBlock(CMeshSurface& surface) {
  const uint32_t type = ReadBlockHeader();
  if (type == Id("IMAP")) ReadImageMap(surface);
  if (type == Id("PROC")) ReadProcedural(surface);
}

uint32_t CLwoReader::ReadBlockHeader() {
  uint32_t type = 0;
  const uint32_t size = EnterSubChunk(type);
  std::string ordinal;
  ReadString(ordinal);
  LeaveChunk(size);
  return type;
}

void CLwoReader::ReadImageMap(CMeshSurface& surface) {
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    if (id == Id("AXIS")) surface.axis = int32_t(ReadU2());
    if (id == Id("PROJ")) surface.projection = int32_t(ReadU2());
    if (id == Id("IMAG")) {
      const uint32_t clip = ReadVx();
      // Clip 0 means no picture. Other numbers serve directly as image indices, because ReadClip
      // stores each picture under its clip number; the clip may therefore come before or after the
      // surface.
      if (clip != 0) {
        surface.hasImage = true;
        surface.imageIndex = int32_t(clip);
      }
    }
    LeaveChunk(size);
  }
}

void CLwoReader::ReadProcedural(CMeshSurface& surface) {
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    if (id == Id("TMAP")) ReadTextureMap(surface);
    LeaveChunk(size);
  }
}

void CLwoReader::ReadTextureMap(CMeshSurface& surface) {
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    if (id == Id("CNTR")) {
      surface.textureCentre = ReadVec12();
      ReadVx();
    }
    LeaveChunk(size);
  }
}

void CLwoReader::ReadClip() {
  const uint32_t index = ReadU4();
  while (HasMore()) {
    uint32_t id = 0;
    const uint32_t size = EnterSubChunk(id);
    // Clip numbers beyond the mesh's image limit are ignored there.
    if (id == Id("STIL") && index < uint32_t(CMesh3D::kMaxImages)) {
      std::string name;
      ReadString(name);
      m_mesh->SetImage(int32_t(index), ImagePath(name));
    }
    LeaveChunk(size);
  }
}

CFilePath CLwoReader::ImagePath(const std::string& name) const {
  return CFilePath(m_path.GetDirectory() + "\\" + GetPathFileName(name));
}

}  // namespace kvq
