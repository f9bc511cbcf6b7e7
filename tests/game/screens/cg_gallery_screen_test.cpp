// The CG gallery on the demo's gallery script: the completion total, locked and unlocked cells,
// the picture viewer opened by a thumbnail and by the projector, and the entries that open
// nothing.
#include "game/screens/cg_gallery_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/screens/picture_viewer_screen.h"
#include "platform/win_types.h"
#include "tests/support/definition_gallery_fixture.h"
#include "tests/support/scenario_compile.h"
#include "text/text_node.h"

namespace kvq {
namespace {

class CGGalleryTest : public test::DefinitionGalleryFixture {
 protected:
  // The cast gives null both for a missing node and for a node that is no text, so the helper
  // returns a readable word and the comparison fails with a message instead of a crash.
  std::string Total(CCGGalleryScreen& screen) {
    auto* text = dynamic_cast<CTextNode*>(screen.GetRoot().FindDescendant("Total/Ratio/Text"));
    return text ? text->GetText() : "(no total)";
  }
  // Null while the screen on top is not a picture viewer, which the tests use to tell that a
  // command opened nothing.
  CPictureViewerScreen* Viewer() const { return Top<CPictureViewerScreen>(); }
  // Once the picture has faded in, the right button closes the viewer.
  void CloseViewer() {
    // 15 frames of 17 ms are 255 ms, enough for the fade-in, during which the viewer ignores a
    // click. The 30 frames after the button, 510 ms, outlast the closing.
    Frames(15, 17);
    m_stack.OnMessage(nullptr, WM_RBUTTONDOWN, 0, 0);
    Frames(30, 17);
  }
};

// The total is a text with a font tag in front, so the tests compare the whole string including
// this prefix.
const char kMarkup[] = "<FONT size=12 face='G' color='RGB(23,30,138)'>";

TEST_F(CGGalleryTest, TheTotalCountsTheUnlockedEntries) {
  MarkStorySeen();
  CCGGalleryScreen& screen = Open<CCGGalleryScreen>();
  EXPECT_EQ(Total(screen), std::string(kMarkup) + "50%(1/2)");
  EXPECT_TRUE(screen.IsItemEnabled(0));
  EXPECT_FALSE(screen.IsItemEnabled(1));
  EXPECT_EQ(screen.GetThumbPath(0), "cg/thumb_room.png");
  EXPECT_EQ(screen.GetCellComment(0), "Dusk and night");
  // A locked entry shows a common thumbnail and empty comments in place of what its definition
  // holds.
  EXPECT_EQ(screen.GetThumbPath(1), "System/thumb_cg_invalid.bmp");
  EXPECT_EQ(screen.GetCellComment(1), "");
  EXPECT_EQ(screen.GetBalloonComment(1), "");
  EXPECT_TRUE(m_folder.Exists("UserData/Table_CG.dat"));
}

TEST_F(CGGalleryTest, AnEmptyDefinitionFileReadsNoneOfNone) {
  WriteSystemFiles({{"CG.def", "// nothing yet\n"}});
  CCGGalleryScreen& screen = Open<CCGGalleryScreen>();
  EXPECT_EQ(Total(screen), std::string(kMarkup) + "0%(0/0)");
  // Without entries the ratio would be 0 divided by 0; it has to read 0.0 and the total 0%.
  EXPECT_EQ(screen.GetCompletionRatio(), 0.0);
  screen.OnCommand(CCommandValue("SelectProjector"));
  EXPECT_EQ(Viewer(), nullptr);
}

TEST_F(CGGalleryTest, AThumbnailOpensItsPicturesAndTheClosedViewerGivesTheControlsBack) {
  MarkStorySeen();
  CCGGalleryScreen& screen = Open<CCGGalleryScreen>();
  // The locked panel goes first, while no viewer is open yet, so a null viewer really means that
  // this command opened none.
  screen.OnCommand(CCommandValue("SelectPanel01"));
  EXPECT_EQ(Viewer(), nullptr) << "a locked entry opens nothing";
  screen.OnCommand(CCommandValue("SelectPanel00"));
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_EQ(Viewer()->GetPictures(), (std::vector<std::string>{"cg/room.png", "cg/street.png"}));
  CloseViewer();
  EXPECT_EQ(m_stack.GetTop(), &screen);
  EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle);
  // Being idle is not enough: a second choice of the same panel has to open the viewer again.
  screen.OnCommand(CCommandValue("SelectPanel00"));
  EXPECT_NE(Viewer(), nullptr) << "the controls are usable again";
}

TEST_F(CGGalleryTest, TheProjectorShowsEveryUnlockedPictureInCellOrderAndLoops) {
  WriteSystemFiles({{"CG.def",
                     "1, \"cg/room.png, cg/street.png\", \"cg/thumb_room.png\", A\n"
                     "0, \"cg/lamp.png\", \"cg/thumb_room.png\", C\n"
                     "1, \"cg/title.png\", \"cg/thumb_room.png\", D\n"}});
  CCGGalleryScreen& screen = Open<CCGGalleryScreen>();
  // The file's order is room, lamp, title; after the swap the cells hold title, lamp, room. Lamp
  // is locked and left out, so the pictures run title, room, street. A list in file order would
  // begin with room.
  std::swap(screen.GetTable()[0], screen.GetTable()[2]);
  screen.OnCommand(CCommandValue("SelectProjector"));
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_EQ(Viewer()->GetPictures(), (std::vector<std::string>{"cg/title.png", "cg/room.png", "cg/street.png"}));
  m_stack.OnMessage(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(Viewer()->GetPhase(), CPictureViewerScreen::kPhaseFadingIn) << "a looping viewer does not close";
}

// An entry whose picture list is empty would open a viewer that stops the program.
TEST_F(CGGalleryTest, AnEntryWithoutPicturesOpensNoViewer) {
  // The first entry has an empty list, the second a comma with blanks around it: neither yields a
  // picture.
  WriteSystemFiles({{"CG.def", "1, \"\", \"cg/thumb_room.png\", Empty\n1, \" , \", \"cg/thumb_room.png\", Commas\n"}});
  CCGGalleryScreen& screen = Open<CCGGalleryScreen>();
  // The projector collects from both entries, ends up with nothing to show and must stay idle like
  // the panels.
  for (const char* command : {"SelectPanel00", "SelectPanel01", "SelectProjector"}) {
    screen.OnCommand(CCommandValue(command));
    EXPECT_EQ(Viewer(), nullptr) << command;
    EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle) << command;
  }
}

TEST_F(CGGalleryTest, AMalformedDefinitionLineStopsAtItsLine) {
  WriteSystemFiles({{"CG.def", "1, \"cg/a.png\", \"cg/thumb_room.png\",\n"}});
  // The screen is made outside the guarded call, so the failure belongs to starting it: that is
  // when the definition file is read.
  auto screen = std::make_unique<CCGGalleryScreen>(nullptr);
  const test::CScenarioFailure failure = test::CatchScenarioFailure([&] { m_stack.Start(std::move(screen)); });
  EXPECT_EQ(failure.fileCode, 30006);
  EXPECT_EQ(failure.line, 317) << "three fields and no comment";
}

}  // namespace
}  // namespace kvq
