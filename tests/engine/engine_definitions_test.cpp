/*
 * Writes small pack files into a temporary game folder and runs the definitions step of the
 * engine, then of the game, without a main loop. The engine test follows the process-wide tables
 * from loading to Shutdown, which has to empty them. The game test saves shared data under one set
 * of declarations and loads it under another, with the player's answer prepared in a recorded
 * message box. The pack index caches are cleared after each rewrite of System.dat, so that the
 * next load sees the new contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "engine/game_system.h"
#include "foundation/exception.h"
#include "script/values/variable_table.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "scene/animation_definition.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "text/balloon_padding_table.h"
#include "text/balloon_shape_table.h"
#include "text/font_definitions.h"
#include "text/glyph_cache.h"
#include "text/text_style.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// The definitions step and the shutdown alone, without a window or a loop.
class CDefinitionsEngine : public CEngineSystem {
 public:
  using CEngineSystem::LoadDefinitions;
  using CEngineSystem::Shutdown;
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(EngineDefinitionsTest, FontsStylesAndBalloonPaddingsLoadAtStart) {
  ResetErrorBoxFlags();
  CTempGameFolder folder;
  folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                  {{"Font.def", Bytes("\"Body\", \"System\", \"M\"")},
                                                   {"TextStyle.def", Bytes("style Talk { face = \"Body\" }")},
                                                   {"BalloonPadding.def", Bytes("\"Ellipse\", 1, 2, 3, 4")}}));
  folder.WriteFile("anim.dat", BuildPackArchive(kPackFormatV5, "anim.dat", {{"def.txt", Bytes("action Empty {}\r\n")}}));
  ClearPackIndexCaches();
  CRecordedMessageBoxes boxes;
  const CFilePath animation("anim\\def.txt");
  {
    CDefinitionsEngine engine;
    engine.LoadDefinitions();
    // Acquire and Release leave the definition cached with no user, which GetCount reports as 0;
    // -1 below means that the cache no longer holds it.
    GetAnimationDefinitionCache().Acquire(animation);
    GetAnimationDefinitionCache().Release(animation);
    EXPECT_EQ(GetAnimationDefinitionCache().GetCount(animation), 0) << "kept for a later use";
    EXPECT_NE(FindFontDefinition("Body"), nullptr);
    // Loaded font definitions narrow the accepted names: "M" is refused even though it stands in
    // the definition's line. With no definitions every name tried here is accepted.
    EXPECT_FALSE(IsFontNameAccepted("M"));
    EXPECT_TRUE(GetTextStyleTable().Contains("Talk"));
    EXPECT_EQ(*CBalloonPaddingTable::Get().Find(BalloonShapeCodeFromName("Ellipse")), (BalloonPadding{1, 2, 3, 4}));
    engine.Shutdown();
    EXPECT_EQ(FindFontDefinition("Body"), nullptr);
    EXPECT_TRUE(IsFontNameAccepted("M"));
    EXPECT_FALSE(GetTextStyleTable().Contains("Talk"));
    EXPECT_EQ(GetAnimationDefinitionCache().GetCount(animation), -1) << "the end of the run empties the cache";
  }
  // Without the files nothing is loaded and nothing is reported.
  folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat", {{"Other.def", Bytes("x")}}));
  ClearPackIndexCaches();
  {
    CDefinitionsEngine engine;
    engine.LoadDefinitions();
    EXPECT_TRUE(IsFontNameAccepted("anything"));
    EXPECT_TRUE(CBalloonPaddingTable::Get().IsEmpty());
  }
  EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The game's definitions step alone, and its final save.
class CDefinitionsGame : public CGameSystem {
 public:
  using CGameSystem::LoadDefinitions;
  using CGameSystem::SaveSharedData;
};

void WriteDataDef(CTempGameFolder& folder, const std::string& text) {
  folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat", {{"Data.def", Bytes(text)}}));
  ClearPackIndexCaches();
}

// Share.dat from an older game that declared fewer variables cannot serve the scripts: the
// player is asked to reset it, and No ends the game without touching the file.
TEST(GameDefinitionsTest, SharedDataOfOtherDeclarationsAsksForTheReset) {
  ResetErrorBoxFlags();
  CTempGameFolder folder;
  WriteDataDef(folder, "share int $seen = 1;");
  // This file puts the UserData folder in place before SaveSharedData writes Share.dat there.
  folder.WriteFile("UserData/other.txt", std::string());
  {
    CRecordedMessageBoxes boxes;
    CDefinitionsGame game;
    game.LoadDefinitions();
    game.SaveSharedData();
    EXPECT_TRUE(boxes.GetBoxes().empty());
  }
  // Kept to prove at the end that neither answer changed the file.
  const std::vector<uint8_t> oldFile = folder.ReadFile("UserData/Share.dat");
  // One variable more than the saved file knows, which is the mismatch that raises the question.
  WriteDataDef(folder, "share int $seen = 1; share int $added = 2;");
  {
    CRecordedMessageBoxes boxes(IDYES);
    CDefinitionsGame game;
    game.LoadDefinitions();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane");
    // The reset happens in memory. This run does not save, so the old Share.dat is still there and
    // the next block meets the same question.
    EXPECT_NE(game.GetSharedData().GetCurrent().Find("added"), nullptr) << "reset to the declarations";
  }
  {
    CRecordedMessageBoxes boxes(IDNO);
    CDefinitionsGame game;
    // No leaves the definitions step by an exception, so nothing after it in the start-up can run
    // on the mismatched data.
    EXPECT_THROW(game.LoadDefinitions(), CException_Internal);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  }
  EXPECT_EQ(folder.ReadFile("UserData/Share.dat"), oldFile);
  ResetErrorBoxFlags();
}

}  // namespace
}  // namespace kvq
