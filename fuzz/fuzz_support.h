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

// Packs the bytes as the one entry name of the archive FOLDER.dat in the same temporary game
// folder, for readers that take their files from the archives only. Returns the entry's
// engine path, "FOLDER\\name".
CFilePath WriteArchivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);

// The path of the temporary game folder's file on disk, for readers that take one.
std::string GameFileSystemPath(const std::string& relative);

}  // namespace kvq::fuzz
