/*
 * Parses a layered picture file into a list of layers that the reader owns. Load fetches the file
 * and passes its bytes to Parse, which wraps ParseLayers so that a failure at any depth ends with
 * an empty list. The fields have no index or offsets, so they must be read strictly in file order
 * through one CFieldReader. Names and pixels are copied out, so the layers outlive the file's
 * bytes.
 */
#include "graphics/psx_image_reader.h"

#include <cstring>

#include "foundation/error_box.h"
#include "foundation/serial_stream.h"
#include "graphics/image32.h"

namespace kvq {

namespace {

constexpr int kSourceFileCode = 10048;
constexpr int kLineCannotRead = 63;
constexpr int kLineInvalid = 72;

// Eight characters without a closing zero, so it is compared by sizeof and memcmp, not as a
// string.
constexpr char kSignature[8] = {'P', 'S', 'X', 'I', 'm', 'a', 'g', 'e'};

// Reads fields in order; every read is checked against the bytes that remain.
class CFieldReader {
 public:
  explicit CFieldReader(ByteSpan bytes) : m_bytes(bytes) {}

  size_t Remaining() const { return m_bytes.size() - m_pos; }

  // A failed read moves nothing and leaves data untouched. Comparing count with the remainder
  // avoids a sum that could overflow.
  bool Read(void* data, size_t count) {
    if (count > Remaining()) return false;
    if (count == 0) return true;
    std::memcpy(data, m_bytes.data() + m_pos, count);
    m_pos += count;
    return true;
  }

  bool ReadU32(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    // The bytes 64 00 00 00 (hex) give 100, the one version that ParseLayers accepts.
    v = LoadLittleEndian32(b);
    return true;
  }

  bool ReadI32(int32_t& v) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    v = int32_t(u);
    return true;
  }

  bool ReadU8(uint8_t& v) { return Read(&v, 1); }

  // Bytes up to a zero byte, which is consumed.
  bool ReadString(std::string& s) {
    if (Remaining() == 0) return false;
    // Without a zero byte in the rest of the file the read fails and the position stays. A lone
    // zero byte gives an empty string.
    const void* end = std::memchr(m_bytes.data() + m_pos, 0, Remaining());
    if (!end) return false;
    const size_t length = static_cast<const uint8_t*>(end) - (m_bytes.data() + m_pos);
    s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
    m_pos += length + 1;
    return true;
  }

 private:
  ByteSpan m_bytes;
  size_t m_pos = 0;
};

int ReadLayerPicture(CFieldReader& in, CPsxLayer& layer) {
  uint32_t width, height;
  uint8_t hasAlpha;
  if (!in.ReadU32(width) || !in.ReadU32(height) || !in.ReadU8(hasAlpha)) return CPsxImageReader::kParseEndsEarly;
  if (!CImage32::IsCreatableSize(width, height)) return CPsxImageReader::kParseBadPictureSize;
  // The pixels must be there before any memory is taken for them.
  const size_t bytes = size_t{width} * height * 4;
  // A 64 x 32 layer needs 64 * 32 * 4 = 8192 bytes; with 8191 left it is refused.
  if (bytes > in.Remaining()) return CPsxImageReader::kParseEndsEarly;
  layer.picture = std::make_unique<CImage32>();
  if (layer.picture->Create(int32_t(width), int32_t(height)) != 0) return CPsxImageReader::kParseBadPictureSize;
  layer.picture->SetHasAlpha(hasAlpha != 0);
  // The result needs no check, since the size was compared above. The pixels are one block without
  // row padding.
  in.Read(layer.picture->GetPixels(), bytes);
  return CPsxImageReader::kParseOk;
}

int ReadLayer(CFieldReader& in, CPsxLayer& layer) {
  CIntRect& r = layer.rect;
  // The chain stops at the first field that fails, and its order is the file's layout.
  const bool ok = in.ReadU32(layer.kind) && in.ReadString(layer.name) && in.ReadI32(r.left) && in.ReadI32(r.top) &&
                  in.ReadI32(r.right) && in.ReadI32(r.bottom) && in.Read(layer.reserved, sizeof layer.reserved) &&
                  in.ReadU8(layer.visible) && in.ReadU8(layer.opacity) && in.ReadU32(layer.value);
  if (!ok) return CPsxImageReader::kParseEndsEarly;
  // Only a pixel layer has a picture after its fields; for any other kind the next layer follows
  // directly.
  return layer.kind == CPsxLayer::kPixels ? ReadLayerPicture(in, layer) : CPsxImageReader::kParseOk;
}

}  // namespace

CPsxLayer::CPsxLayer() = default;
// Defined here because the header only declares CImage32, and deleting the picture needs its full
// type.
CPsxLayer::~CPsxLayer() = default;

CPsxImageReader::CPsxImageReader() = default;
CPsxImageReader::~CPsxImageReader() = default;

void CPsxImageReader::Clear() { m_layers.clear(); }

// The reader keeps ownership; the pointer is valid until the next Load or Parse clears the list.
CPsxLayer* CPsxImageReader::GetLayer(int index) {
  return index >= 0 && index < GetLayerCount() ? m_layers[index].get() : nullptr;
}

int CPsxImageReader::Load(const CFilePath& path) {
  Clear();
  CSerialStream stream(false);
  const int loadCode = stream.LoadFromFile(path, false);
  if (loadCode != 0) {
    ShowLoadError(kSourceFileCode, kLineCannotRead, uint32_t(loadCode));
    return kLoadCannotRead;
  }
  const int parseCode = Parse(stream.GetBytes());
  if (parseCode != kParseOk) {
    ShowLoadError(kSourceFileCode, kLineInvalid, uint32_t(parseCode));
    return kLoadInvalid;
  }
  return kLoadOk;
}

int CPsxImageReader::Parse(ByteSpan file) {
  Clear();
  const int code = ParseLayers(file);
  if (code != kParseOk) Clear();
  return code;
}

int CPsxImageReader::ParseLayers(ByteSpan file) {
  CFieldReader in(file);
  char signature[sizeof kSignature];
  if (!in.Read(signature, sizeof signature) || std::memcmp(signature, kSignature, sizeof kSignature) != 0)
    return kParseBadSignature;
  if (!in.ReadU32(m_version)) return kParseEndsEarly;
  if (m_version != kVersion) return kParseBadVersion;
  uint32_t count;
  if (!in.ReadU32(m_canvasValues[0]) || !in.ReadU32(m_canvasValues[1]) || !in.ReadU32(count)) return kParseEndsEarly;
  // No room is reserved from the count: every layer must be read before the next is made.
  for (uint32_t i = 0; i < count; ++i) {
    // The layer joins the list before it is read, so a failure leaves it there half filled until
    // Parse clears the list. Each layer takes at least 35 bytes, so a false count soon runs out of
    // file: 350 bytes hold at most 10 layers.
    m_layers.push_back(std::make_unique<CPsxLayer>());
    const int code = ReadLayer(in, *m_layers.back());
    if (code != kParseOk) return code;
  }
  return kParseOk;
}

}  // namespace kvq
