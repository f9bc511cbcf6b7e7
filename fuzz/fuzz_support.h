#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/file_path.h"

// What the fuzz targets share.
namespace kvq::fuzz {

// Message boxes are answered OK without a word (a reader's error box is an
// expected answer to bad data, not a finding); idempotent.
void QuietBoxes();

// Writes the bytes as a loose file of a temporary game folder that lives as
// long as the process and stands in for the program's folder; relative is
// ASCII with "/". Returns the engine path of the file.
CFilePath WriteGameFile(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace kvq::fuzz
