// LightWave object files from outside (LWOB and LWO2), read into a mesh whose
// texture coordinates are then computed. A picture the model names that
// cannot be loaded is the load-error box, whose refusal ends the program
// (CException_Internal): an answer to bad data, never a crash.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "scene3d/lwo_reader.h"
#include "scene3d/mesh3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  if (size > UINT32_MAX) return 0;
  kvq::CMesh3D mesh;
  kvq::CLwoReader reader;
  try {
    reader.LoadBytes(&mesh, kvq::CFilePath("md\\model.lwo"), data, uint32_t(size));
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
