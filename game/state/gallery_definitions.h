#pragma once

#include <string>
#include <vector>

#include "foundation/file_path.h"

namespace kvq {

// The gallery definition files System/CG.def, System/Music.def and System/Scene.def share one
// line format: empty, comment-only and "#" lines are skipped; every other line is an entry of
// four tokens separated by commas (condition, what the entry shows or plays, thumbnail, text),
// each a quoted string, a number or a word. Anything after the fourth token is ignored. The
// condition is a game condition, evaluated when the file is read.
//
// An entry of any of the three: TARGET is the CG's picture list, the track's music file or the
// scene's scenario file; COMMENT is the text its cell and balloon show.
template <typename Target>
struct CGalleryEntry {
  bool unlocked = false;
  Target target;
  std::string thumbnail;
  std::string comment;
};

// A line as the file gives it.
using CGalleryDefinition = CGalleryEntry<std::string>;

// The report numbers of one definition file: the source code, the line of a failed load and the
// lines of the seven tokens of an entry (condition, comma, target, comma, thumbnail, comma,
// comment) when one is missing.
struct CGalleryDefinitionCodes {
  int fileCode;
  int loadLine;
  int tokenLines[7];
};

// Parses Shift_JIS text, named in reports by path; a malformed entry line is a fatal "Internal Error".
std::vector<CGalleryDefinition> ParseGalleryDefinitions(const std::string& text, const CGalleryDefinitionCodes& codes,
                                                        const CFilePath& path);
// Reads the file from the data archives (no loose file); a failed load is the load-error report.
std::vector<CGalleryDefinition> ReadGalleryDefinitions(const CFilePath& path, const CGalleryDefinitionCodes& codes);

// System/CG.def: the pictures the viewer shows, separated by commas.
using CCGEntry = CGalleryDefinition;
// System/Music.def and System/Scene.def: the track, the scenario file a replay plays.
using CMusicEntry = CGalleryEntry<CFilePath>;
using CSceneEntry = CGalleryEntry<CFilePath>;

extern const CGalleryDefinitionCodes kCGDefinitionCodes;
extern const CGalleryDefinitionCodes kMusicDefinitionCodes;
extern const CGalleryDefinitionCodes kSceneDefinitionCodes;

std::vector<CCGEntry> ReadCGDefinitions(const CFilePath& path);
std::vector<CMusicEntry> ReadMusicDefinitions(const CFilePath& path);
std::vector<CSceneEntry> ReadSceneDefinitions(const CFilePath& path);

// The completion total of a gallery: "<percent>%(<unlocked>/<all>)" after the gallery's font
// markup, the percentage cut toward zero. No entries at all reads "0%(0/0)".
std::string FormatCompletionText(int unlocked, int count);

}  // namespace kvq
