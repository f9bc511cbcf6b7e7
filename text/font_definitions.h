#pragma once

#include <map>
#include <string>

#include "foundation/file_path.h"

namespace kvq {

class CTextReader;

// One name of System/Font.def: a face of the system ("System") or a raster
// font file ("Custom").
struct CFontDefinition {
  uint8_t custom = 0;
  CFilePath path;    // the raster font file, for "Custom"
  std::string face;  // the system face, for "System"
};

// The global table of font names; empty and not loaded until the engine's
// definitions step reads System/Font.def.
class CFontDefinitionTable {
 public:
  std::map<std::string, CFontDefinition> definitions;
  bool loaded = false;
};

CFontDefinitionTable& GetFontDefinitionTable();

// Reads the file into the table; a file that cannot be read shows the load
// error and leaves the table empty and not loaded.
void LoadFontDefinitions(const CFilePath& path);
void ParseFontDefinitions(CTextReader& reader);
void ClearFontDefinitions();
const CFontDefinition* FindFontDefinition(const std::string& name);
bool IsRasterFontName(const std::string& name);
// Every name while no file is loaded, else only the defined names.
bool IsFontNameAccepted(const std::string& name);

}  // namespace kvq
