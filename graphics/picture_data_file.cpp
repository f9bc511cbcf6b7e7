/*
 * Lends a loaded file's bytes to a callback while the local stream lives, passing its result back.
 */
#include "graphics/picture_data_file.h"

#include "foundation/file_stream.h"

namespace kvq {

int DecodeDataFile(const CFilePath& path, int cannotLoad, const std::function<int(ByteSpan)>& decode) {
  CFileStream stream;
  if (stream.Load(path, false) != 0) return cannotLoad;
  return decode(ByteSpan(stream.GetData(), stream.GetSize()));
}

}  // namespace kvq
