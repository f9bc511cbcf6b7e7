#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {

// A game folder whose archive "se.dat" holds the given files stored
// uncompressed, as sounds are packed; the engine names them "se\<name>".
class CSoundArchive {
 public:
  CSoundArchive() = default;
  explicit CSoundArchive(const std::vector<std::pair<std::string, test::Bytes>>& files) { Write(files); }

  void Write(const std::vector<std::pair<std::string, test::Bytes>>& files);
  static std::string PathOf(const std::string& name) { return "se\\" + name; }
  const CTempGameFolder& GetFolder() const { return m_folder; }

 private:
  CTempGameFolder m_folder;
};

}  // namespace kvq
