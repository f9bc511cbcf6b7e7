#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "foundation/pack_archive.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/source_paths.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq::test {

// The demo game packed into the fixture's folder, for the galleries built on definition files:
// a test may give System/CG.def, Music.def or Scene.def texts of its own (UTF-8), packed with
// the rest of the demo's System folder as the game packs it. Inline, as only the test program
// knows where the demo lies (test::DemoDir()).
class DefinitionGalleryFixture : public GameScreenFixture {
 protected:
  void SetUp() override {
    PackGame(test::DemoDir(), m_folder.GetPath(), CPackFolderOptions());
    ClearPackIndexCaches();
  }
  void TearDown() override {
    GameScreenFixture::TearDown();
    ClearPackIndexCaches();
  }

  // Packs the demo again with these files in its System folder (name inside System/, UTF-8).
  void WriteSystemFiles(const std::map<std::string, std::string>& files) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(m_folder.GetPath()) / "source";
    fs::copy(test::DemoDir(), source, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& [name, text] : files) m_folder.WriteFile("source/System/" + name, text);
    PackGame(source.string(), m_folder.GetPath(), CPackFolderOptions());
    ClearPackIndexCaches();
  }
  // The system variable $1, which the demo's definitions unlock by.
  static void MarkStorySeen() { SystemData().GetInts()[1] = 1; }
};

}  // namespace kvq::test
