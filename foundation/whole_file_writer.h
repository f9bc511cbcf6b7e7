#pragma once

#include <cstdio>
#include <functional>

#include "foundation/file_path.h"

namespace kvq {

// WriteWholeFile for a file made in pieces: write puts them into the open
// file through WriteFileBytes and answers false when one failed. The same
// codes and save-error boxes.
int WriteWholeFileWith(const CFilePath& path, const std::function<bool(FILE*)>& write);

}  // namespace kvq
