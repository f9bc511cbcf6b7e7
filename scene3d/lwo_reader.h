#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>

#include "foundation/file_path.h"
#include "foundation/matrix4.h"

// Fills a mesh from a LightWave object file (forms LWOB and LWO2): points,
// triangles and quads, one surface per polygon with its colour, diffuse
// level, transparency and image map, and the pictures the maps name, which
// lie beside the model in its folder's archive.
namespace kvq {

class CMesh3D;
struct CMeshSurface;

class CLwoReader {
 public:
  enum Result : int32_t { kLoaded = 0, kCannotOpen = 1, kUnknownForm = 2 };

  CLwoReader() = default;
  CLwoReader(const CLwoReader&) = delete;
  CLwoReader& operator=(const CLwoReader&) = delete;
  virtual ~CLwoReader() = default;

  // The file is read from its folder's archive only.
  int32_t Load(CMesh3D* mesh, const CFilePath& path);
  // The same on bytes already in memory (the path places the pictures).
  int32_t LoadBytes(CMesh3D* mesh, const CFilePath& path, const uint8_t* data, uint32_t size);

 private:
  // The reader of the top-level chunks of one id.
  struct ChunkReader {
    uint32_t id;
    void (CLwoReader::*read)();
  };
  // Reads the chunks up to the current end; a chunk no reader takes is skipped.
  void ReadChunks(std::initializer_list<ChunkReader> readers);
  void ReadLwobPoints();
  void ReadLwobPolygons();
  void ReadSurfaceNames();
  void ReadLwobSurface();
  void ReadLwobSurfaceChunk(uint32_t id, CMeshSurface& surface);
  void ReadLwo2Points();
  void ReadLwo2Polygons();
  void ReadTags();
  void ReadPolygonTags();
  void ReadLwo2Surface();
  void ReadBlock(CMeshSurface& surface);
  uint32_t ReadBlockHeader();
  void ReadImageMap(CMeshSurface& surface);
  void ReadProcedural(CMeshSurface& surface);
  void ReadTextureMap(CMeshSurface& surface);
  void ReadClip();
  void AddPolygon(uint32_t count, const uint32_t* indices, int32_t surface);

  uint32_t ReadId();
  uint32_t ReadU2();
  int32_t ReadI2();
  uint32_t ReadU4();
  double ReadF4();
  CVector3 ReadVec12();
  uint32_t ReadVx();
  uint32_t ReadString(std::string& out);
  uint32_t ReadColour4();

  uint32_t EnterChunk(uint32_t& id);
  uint32_t EnterSubChunk(uint32_t& id);
  uint32_t Enter(uint64_t size);
  void LeaveChunk(uint32_t size);
  bool HasMore() const { return m_position < m_end; }

  // The name's file part in the model's own directory.
  CFilePath ImagePath(const std::string& name) const;

  CFilePath m_path;
  CMesh3D* m_mesh = nullptr;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_position = 0;
  uint32_t m_end = 0;
  std::deque<uint32_t> m_ends;
  uint32_t m_texture = 0;       // LWOB: the texture the SURF chunk describes now
  uint32_t m_valueFlags = 0;    // LWOB: the V... values this SURF chunk has set
};

}  // namespace kvq
