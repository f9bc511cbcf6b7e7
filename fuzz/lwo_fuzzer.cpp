// LightWave object files from outside (LWOB and LWO2), read into a mesh whose
// texture coordinates are then computed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scene3d/lwo_reader.h"
#include "scene3d/mesh3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  if (size > UINT32_MAX) return 0;
  kvq::CMesh3D mesh;
  kvq::CLwoReader reader;
  reader.LoadBytes(&mesh, kvq::CFilePath("md\\model.lwo"), data, uint32_t(size));
  return 0;
}
