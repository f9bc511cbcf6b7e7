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
#include "graphics/image32.h"
#include "graphics/picture_bytes.h"
#include "script/compiler/script_class.h"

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

// Hands the text of a file from outside to a compile of "main.txt" in which every file read, the
// main one and each it includes, is that text again, so that include chains and cycles are reached
// too. Files is built from the text and stands in for the files; compile(files, main, compiled)
// runs the reader over them.
template <class Files, typename Compile>
void CompileSameText(const uint8_t* data, size_t size, Compile compile) {
  ReadOutsideText(data, size, [&compile](const std::string& text) {
    Files files(text);
    CScriptClass compiled;
    compile(files, CFilePath("main.txt"), compiled);
  });
}

// A picture file from outside through a format's decoder and its size probe.
template <typename Decode, typename DecodeSize>
void DecodePictureFile(ByteSpan file, Decode decode, DecodeSize decodeSize) {
  CImage32 image;
  decode(image, file);
  int32_t width = 0, height = 0;
  decodeSize(file, width, height);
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
// folder, for readers that take their files from the archives only. Stored, not compressed: the
// packer's compressor would cost far more than the reader. Returns the entry's engine path,
// "FOLDER\\name".
CFilePath WriteArchivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);

// Hands a file from outside, packed as WriteArchivedFile packs it, to a reader with quiet boxes.
// A file the reader refuses ends the program after its boxes (CException_Internal): an answer,
// not a finding.
template <typename Read>
void ReadArchivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size, Read read) {
  QuietBoxes();
  const CFilePath path = WriteArchivedFile(folder, name, data, size);
  try {
    read(path);
  } catch (const CException_Internal&) {
  }
}

// The path of the temporary game folder's file on disk, for readers that take one.
std::string GameFileSystemPath(const std::string& relative);

}  // namespace kvq::fuzz
