#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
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
  ClearPackIndexCaches();
  CRecordedMessageBoxes boxes;
  {
    CDefinitionsEngine engine;
    engine.LoadDefinitions();
    EXPECT_NE(FindFontDefinition("Body"), nullptr);
    EXPECT_FALSE(IsFontNameAccepted("M"));
    EXPECT_TRUE(GetTextStyleTable().Contains("Talk"));
    EXPECT_EQ(*CBalloonPaddingTable::Get().Find(BalloonShapeCodeFromName("Ellipse")), (BalloonPadding{1, 2, 3, 4}));
    engine.Shutdown();
    EXPECT_EQ(FindFontDefinition("Body"), nullptr);
    EXPECT_TRUE(IsFontNameAccepted("M"));
    EXPECT_FALSE(GetTextStyleTable().Contains("Talk"));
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

}  // namespace
}  // namespace kvq
