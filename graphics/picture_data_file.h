#pragma once

#include <functional>

#include "graphics/picture_bytes.h"

namespace kvq {

class CFilePath;

// Loads a picture's data file whole from the archives (pictures are never
// read as loose files) and hands its bytes to decode. cannotLoad when the
// file cannot be read, else decode's result.
int DecodeDataFile(const CFilePath& path, int cannotLoad, const std::function<int(ByteSpan)>& decode);

}  // namespace kvq
