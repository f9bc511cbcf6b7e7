/*
 * Plays unlocked tracks from a play list on one music channel. OpenItem and OpenProjector only set
 * up the list and the index; PreUpdate starts a track through PlayNext when it finds the channel
 * silent. While a list plays through, the gallery controls are locked and OnMessageAfter takes the
 * clicks and keys, until StopPlaying unlocks them.
 */
#include "game/screens/music_library_screen.h"

#include <algorithm>
#include <utility>

#include "engine/screen_stack.h"
#include "foundation/easing.h"
#include "game/screens/gallery_pages.h"
#include "game/state/state_settings.h"
#include "graphics/image32.h"
#include "scene/node_path.h"
#include "sound/sound_instructions.h"
#include "sound/sound_channels.h"
#include "sound/sound_settings.h"

namespace kvq {

namespace {

constexpr int kMusicChannel = 0;

CGallerySettings MusicSettings() {
  CGallerySettings settings;
  settings.pageTitles = {"System/music_page01.png", "System/music_page02.png", "System/music_page03.png"};
  settings.titlePicture = "System/music_title.png";
  settings.hasProjector = true;
  settings.showsTotal = false;
  settings.waveMarkers = true;
  settings.pageCount = 3;
  settings.tablePath = "UserData/Table_Music.dat";
  settings.tableKeys = kMusicTableKeys;
  return settings;
}

constexpr CDefinitionGalleryLook kMusicLook{"System/music_panel.png", "System/thumb_save_nodata.png",
                                       "System/music_logo.png", &g_galleryPages[kPageOfMusic]};

}  // namespace

CMusicLibraryScreen::CMusicLibraryScreen(std::unique_ptr<CImage32> previous)
    : CDefinitionGalleryScreen(MusicSettings(), std::move(previous), kMusicLook) {}

// The clone takes neither the previous picture nor the playing state; Start resets that state and
// has the entries read again.
CScreenBase* CMusicLibraryScreen::Clone() const { return new CMusicLibraryScreen(nullptr); }

void CMusicLibraryScreen::Start(CScreenStack& stack) {
  m_playList.clear();
  m_playIndex = 0;
  m_playing = false;
  m_playAll = false;
  m_leaving = false;
  CDefinitionGalleryScreen::Start(stack);
}

void CMusicLibraryScreen::Clear() {
  CDefinitionGalleryScreen::Clear();
  m_playList.clear();
}

void CMusicLibraryScreen::LoadDefinitions() {
  m_entries = ReadMusicDefinitions(CFilePath(kDefinitionPath));
  SetWaveItem(kFirstWaveItem);
}

// Null while the screen has no owner, so callers check the result.
CSoundChannelGroup* CMusicLibraryScreen::Music() {
  CScreenStack* stack = GetOwner();
  return stack ? &stack->GetSoundChannels().GetGroup(kSoundGroupBGM) : nullptr;
}

void CMusicLibraryScreen::StopMusic() {
  if (CSoundChannelGroup* music = Music()) music->StopChannel(kMusicChannel);
}

void CMusicLibraryScreen::PreUpdate() {
  CDefinitionGalleryScreen::PreUpdate();
  // m_leaving keeps a new track from starting once the exit fade has silenced the channel.
  if (!m_playing || m_playList.empty() || m_leaving) return;
  CSoundChannelGroup* music = Music();
  if (!music) return;
  if (music->IsChannelPlaying(kMusicChannel)) {
    m_trackUnheard = false;
  } else if (!m_trackUnheard) {
    // The next track follows one that was heard to its end; one that never sounded (sound off,
    // a missing or empty file) is not replaced by the next in every frame.
    PlayNext();
  }
}

// A play-list item that names no entry is passed over.
void CMusicLibraryScreen::PlayNext() {
  if (!m_playing || m_playList.empty()) return;
  if (m_playIndex < 0 || m_playIndex >= static_cast<int>(m_playList.size())) m_playIndex = 0;
  const int item = m_playList[static_cast<size_t>(m_playIndex)];
  // The index moves on before the item is checked, so a bad entry is skipped and the next
  // PreUpdate tries the one after it. With 3 entries, index 2 wraps to 0; a list of one stays at
  // 0, which repeats its track.
  m_playIndex = m_playIndex + 1 >= static_cast<int>(m_playList.size()) ? 0 : m_playIndex + 1;
  if (!IsItem(item)) return;
  if (CSoundChannelGroup* music = Music()) {
    music->Load(kMusicChannel, EntryAt(item).target);
    music->Play(kMusicChannel, false, 1.0f, 0.0f, 1.0f);
  }
  // Stays set until PreUpdate sees the channel playing.
  m_trackUnheard = true;
  SetWaveItem(item);
  int page = 0;
  int cell = 0;
  if (FindItem(item, page, cell)) SelectPage(page);
}

void CMusicLibraryScreen::OpenItem(int item) {
  // Choosing a locked item only removes the marker; a track already playing goes on.
  if (!IsUnlocked(item)) {
    ClearWaveItem();
    HideWaves();
    return;
  }
  m_playList = {item};
  // The channel must fall silent here, or PreUpdate would let the old track run to its end before
  // starting the chosen one.
  StopMusic();
  m_playIndex = 0;
  m_playAll = false;
  m_playing = true;
  m_trackUnheard = false;
}

void CMusicLibraryScreen::OpenProjector() {
  // For a single chosen track the index has wrapped to 0, so it still names the track being
  // played.
  const bool current = m_playing && !m_playList.empty() && m_playIndex >= 0 &&
                       m_playIndex < static_cast<int>(m_playList.size());
  const int playing = current ? m_playList[static_cast<size_t>(m_playIndex)] : -1;
  m_playList = ListUnlockedItems();
  const auto found = std::find(m_playList.begin(), m_playList.end(), playing);
  // Play continues after the current track, which is not cut off. With items 0, 2 and 5 unlocked
  // and 2 playing, the index becomes 2 and item 5 follows; with 5 playing, or none found, it
  // starts at 0.
  m_playIndex = found == m_playList.end() || found + 1 == m_playList.end()
                    ? 0
                    : static_cast<int>(found - m_playList.begin()) + 1;
  m_playing = true;
  m_playAll = true;
  m_trackUnheard = false;
  LockControls();
}

void CMusicLibraryScreen::StopPlaying() {
  StopMusic();
  // Undoes the lock of OpenProjector. m_playAll keeps its value, which counts only while m_playing
  // is set.
  if (m_playAll) UnlockControls();
  m_playing = false;
  ClearWaveItem();
  HideWaves();
}

int CMusicLibraryScreen::OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_LBUTTONDOWN || message == WM_ENGINE_KEYDOWN) && m_playing && m_playAll) {
    // A key press is judged by the mouse position too: over the projector button it skips to the
    // next track, elsewhere it stops the music.
    if (IsSameOrSubPath("Projector", GetHitNameAtMouse())) {
      PlayNext();
    } else {
      StopPlaying();
    }
    return 1;
  }
  // Stops a single track as well as a whole list, and the base class does not see this click.
  if (message == WM_RBUTTONDOWN && m_playing) {
    StopPlaying();
    return 1;
  }
  return CDefinitionGalleryScreen::OnMessageAfter(window, message, wParam, lParam);
}

void CMusicLibraryScreen::OnExit() {
  m_leaving = true;
  if (!m_playing) return;
  if (CSoundChannelGroup* music = Music()) {
    CSoundVolumeFade fade(kExitFadeMs, 0.0, false, EaseLinear);
    music->Apply(kMusicChannel, fade);
  }
}

}  // namespace kvq
