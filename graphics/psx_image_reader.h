#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/int_rect.h"
#include "graphics/picture_bytes.h"

// The layered picture format with the signature "PSXImage": a canvas and its
// layers in file order, some of them groups. The image node makes one child
// node per layer.
namespace kvq {

class CFilePath;
class CImage32;

struct CPsxLayer {
  static constexpr uint32_t kPixels = 1;
  static constexpr uint32_t kGroupStart = 2;
  static constexpr uint32_t kGroupEnd = 3;

  CPsxLayer();
  ~CPsxLayer();

  uint32_t kind = 0;
  std::string name;
  CIntRect rect;  // on the canvas
  uint8_t reserved[8] = {};
  uint8_t visible = 0;
  uint8_t opacity = 0;  // the node's opacity is this / 255
  uint32_t value = 0;   // handed to the layer's node
  std::unique_ptr<CImage32> picture;  // kind 1 only
};

class CPsxImageReader {
 public:
  // Results of Load.
  static constexpr int kLoadOk = 0;
  static constexpr int kLoadCannotRead = 1;
  static constexpr int kLoadInvalid = 2;

  // Results of Parse.
  static constexpr int kParseOk = 0;
  static constexpr int kParseBadSignature = 1;
  static constexpr int kParseBadVersion = 2;
  static constexpr int kParseEndsEarly = 3;        // a count, field or pixels past the end of the file
  static constexpr int kParseBadPictureSize = 4;   // a layer picture of zero or oversized dimensions

  static constexpr uint32_t kVersion = 100;

  CPsxImageReader();
  CPsxImageReader(const CPsxImageReader&) = delete;
  CPsxImageReader& operator=(const CPsxImageReader&) = delete;
  virtual ~CPsxImageReader();

  // Reads a layered picture file from the archives. A failure shows the
  // load-error box with the stream's or the parser's code, and leaves no layers.
  int Load(const CFilePath& path);

  // Replaces the layers with those of a whole file held in memory. A file
  // that fails leaves no layers.
  int Parse(ByteSpan file);

  int GetLayerCount() const { return int(m_layers.size()); }
  // Null for an index out of range.
  CPsxLayer* GetLayer(int index);

 private:
  void Clear();
  int ParseLayers(ByteSpan file);

  uint32_t m_version = 0;
  uint32_t m_canvasValues[2] = {};
  std::vector<std::unique_ptr<CPsxLayer>> m_layers;
};

}  // namespace kvq
