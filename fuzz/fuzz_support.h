#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdlib>
#include <vector>

#include "engine/user_data_scrambler.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"

// What the fuzz targets share.
namespace kvq::fuzz {

// Message boxes are answered OK without a word (a reader's error box is an
// expected answer to bad data, not a finding); idempotent.
void QuietBoxes();

// Hands the text of a file from outside (up to 64 KiB) to a reader with quiet boxes. The
// reader's refusals, a box and an exception of the CException family, are answers.
template <typename Read>
void ReadOutsideText(const uint8_t* data, size_t size, Read read) {
  if (size > (1 << 16)) return;
  QuietBoxes();
  try {
    read(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const CException&) {
  }
}

// Writes the bytes as a loose file of a temporary game folder that lives as
// long as the process and stands in for the program's folder; relative is
// ASCII with "/". Returns the engine path of the file.
CFilePath WriteGameFile(const std::string& relative, const uint8_t* data, size_t size);

// A user file around a plain record as its writer frames it: the plain head
// (signature, and version where the file has one), the record scrambled in
// two passes from the seed, and the first pass's final key.
std::vector<uint8_t> SealUserFile(std::vector<uint8_t> head, const uint8_t* plain, size_t size, uint32_t seed,
                                  const RunningKeyRule& rule);

// A settings file from outside (Config is CSystemConfig or CGameConfig): read,
// written, read and written again. A file the reader takes must come back from
// the writer as a file that reads to the same record and writes the same bytes.
template <class Config>
void CheckConfigRoundTrip(const std::string& relative, const uint8_t* data, size_t size) {
  const CFilePath input = WriteGameFile(relative, data, size);
  const CFilePath output("UserData\\Again.ini");
  const auto written = [&output](Config& config) {
    if (config.Write(output) != 0) std::abort();
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(output, bytes, true) != 0) std::abort();
    return bytes;
  };
  Config config;
  if (config.Read(input) != 0) return;
  const std::vector<uint8_t> first = written(config);
  Config again;
  if (again.Read(output) != 0) std::abort();
  if (written(again) != first) std::abort();
}
// Packs the bytes as the one entry name of the archive FOLDER.dat in the same temporary game
// folder, for readers that take their files from the archives only. Returns the entry's
// engine path, "FOLDER\\name".
CFilePath WriteArchivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);

// The path of the temporary game folder's file on disk, for readers that take one.
std::string GameFileSystemPath(const std::string& relative);

}  // namespace kvq::fuzz
