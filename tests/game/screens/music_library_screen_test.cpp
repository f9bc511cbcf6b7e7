// The music library on the demo's gallery script, driven directly: one track chosen, every
// unlocked track in the order of the cells, the projector continuing after the track that
// plays, stopping, play-list items that name no entry and the fade when leaving.
#include "game/screens/music_library_screen.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "tests/support/definition_gallery_fixture.h"

namespace kvq {
namespace {

// Four tracks, the third locked; with sound off no track ever plays, so the tests step the list
// by hand.
const char kFourTracks[] =
    "1, \"bgm/title.ogg\", \"cg/thumb_room.png\", One\n"
    "1, \"M/00.ogg\", \"cg/thumb_room.png\", Two\n"
    "0, \"bgm/title.ogg\", \"cg/thumb_room.png\", Three\n"
    "1, \"M/00.ogg\", \"cg/thumb_room.png\", Four\n";

class MusicLibraryTest : public test::DefinitionGalleryFixture {
 protected:
  // The definitions are written before the screen is opened, so that it opens with these four
  // tracks instead of the demo's.
  CMusicLibraryScreen& OpenFour() {
    WriteSystemFiles({{"Music.def", kFourTracks}});
    return Open<CMusicLibraryScreen>();
  }
  void Send(UINT message, WPARAM wParam = 0) { m_stack.OnMessage(nullptr, message, wParam, 0); }
};

TEST_F(MusicLibraryTest, AChosenTrackRepeatsAndALockedOneClearsTheMarker) {
  CMusicLibraryScreen& screen = OpenFour();
  EXPECT_EQ(screen.GetWaveItem(), CMusicLibraryScreen::kFirstWaveItem);
  EXPECT_FALSE(screen.IsPlaying());
  // Panel numbers count from 0: "SelectPanel01" is the second track, and the play list holds that
  // same number.
  screen.OnCommand(CCommandValue("SelectPanel01"));
  EXPECT_TRUE(screen.IsPlaying());
  EXPECT_FALSE(screen.IsPlayingAll());
  EXPECT_EQ(screen.GetPlayList(), std::vector<int>{1});
  // With one entry in the list, the index goes from 0 back to 0, so the chosen track comes up
  // again at each step.
  for (int i = 0; i < 2; ++i) {
    screen.PlayNext();
    EXPECT_EQ(screen.GetWaveItem(), 1);
    EXPECT_EQ(screen.GetPlayIndex(), 0) << "a list of one wraps onto itself";
  }
  // The third track is locked. Choosing it sets the marker to -1, but the screen still counts as
  // playing, so the right button that follows stops the music and does not leave the screen.
  screen.OnCommand(CCommandValue("SelectPanel02"));
  EXPECT_EQ(screen.GetWaveItem(), -1);
  Send(WM_RBUTTONDOWN);
  EXPECT_FALSE(screen.IsPlaying());
  EXPECT_EQ(m_stack.GetTop(), &screen) << "the right button stopped the music, it did not leave";
}

TEST_F(MusicLibraryTest, TheProjectorPlaysTheUnlockedTracksInCellOrderAndWraps) {
  CMusicLibraryScreen& screen = OpenFour();
  // After the swap the cells hold tracks 3, 1, 2, 0. The play list names tracks by their number in
  // the file, not by their cell, and skips the locked 2, which gives 3, 1, 0.
  std::swap(screen.GetTable()[0], screen.GetTable()[3]);
  screen.OnCommand(CCommandValue("SelectProjector"));
  EXPECT_TRUE(screen.IsPlayingAll());
  EXPECT_EQ(screen.GetPlayList(), (std::vector<int>{3, 1, 0}));
  std::vector<int> played;
  // Four steps through a list of three: the fourth returns to track 3, the first of the list.
  for (int i = 0; i < 4; ++i) {
    screen.PlayNext();
    played.push_back(screen.GetWaveItem());
  }
  EXPECT_EQ(played, (std::vector<int>{3, 1, 0, 3}));
  Send(WM_ENGINE_KEYDOWN, 'A');
  EXPECT_FALSE(screen.IsPlaying()) << "a key with the mouse away from the projector stops";
  EXPECT_EQ(screen.GetWaveItem(), -1);
}

TEST_F(MusicLibraryTest, TheProjectorContinuesAfterTheTrackThatPlays) {
  CMusicLibraryScreen& screen = OpenFour();
  // Track 1 is chosen first so that the projector has something to follow. In the list 0, 1, 3 it
  // stands at index 1, so the play index is set to 2 and the next step gives track 3, not track 0
  // from the start.
  screen.OnCommand(CCommandValue("SelectPanel01"));
  screen.OnCommand(CCommandValue("SelectProjector"));
  EXPECT_EQ(screen.GetPlayList(), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(screen.GetPlayIndex(), 2);
  screen.PlayNext();
  EXPECT_EQ(screen.GetWaveItem(), 3);
}

TEST_F(MusicLibraryTest, ATrackThatNeverSoundsIsNotReplacedInEveryFrame) {
  CMusicLibraryScreen& screen = OpenFour();
  screen.OnCommand(CCommandValue("SelectProjector"));
  screen.PreUpdate();
  const int first = screen.GetWaveItem();
  EXPECT_EQ(first, 0) << "the first pre-update starts the first track";
  // With sound off the track is silent from the beginning, which could be taken for a track that
  // has ended. The further pre-updates must not step the list for that reason.
  for (int frame = 0; frame < 3; ++frame) {
    screen.PreUpdate();
    EXPECT_EQ(screen.GetWaveItem(), first) << "frame " << frame;
  }
}

TEST_F(MusicLibraryTest, ANumberPastTheTracksPlaysNothing) {
  CMusicLibraryScreen& screen = OpenFour();
  // There are four tracks, so 37 names no entry: the list stays empty and the choice is ignored.
  screen.OnCommand(CCommandValue("SelectPanel37"));
  EXPECT_FALSE(screen.IsPlaying());
  EXPECT_EQ(screen.GetPlayList(), std::vector<int>{});
}

TEST_F(MusicLibraryTest, LeavingByExitFadesTheMusicAndStartsNoOtherTrack) {
  CMusicLibraryScreen& screen = OpenFour();
  screen.OnCommand(CCommandValue("SelectPanel00"));
  // Puts track 0 on by hand, so that there is music to leave behind.
  screen.PlayNext();
  screen.OnCommand(CCommandValue("Exit"));
  // Read after the exit and not before it: the check concerns what the pre-update does while the
  // screen is leaving, not what the exit itself does to the marker.
  const int wave = screen.GetWaveItem();
  screen.PreUpdate();
  EXPECT_EQ(screen.GetWaveItem(), wave) << "leaving: no new track";
}

}  // namespace
}  // namespace kvq
