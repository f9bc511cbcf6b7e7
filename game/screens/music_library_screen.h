#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/definition_gallery_screen.h"
#include "game/state/gallery_definitions.h"
#include "sound/sound_channels.h"

namespace kvq {

// The game's music room from System/Music.def: choosing an unlocked track plays it over and
// over on channel 0 of the BGM group; the projector plays every unlocked track in the order of
// the cells, turning the pages and moving the wave marker along, until a click outside the
// projector, a key or the right button stops it. Leaving by Exit fades the music out.
class CMusicLibraryScreen : public CDefinitionGalleryScreen<CMusicEntry> {
 public:
  static constexpr char kDefinitionPath[] = "System/Music.def";
  // The wave marker stands on this item when the library opens.
  static constexpr int kFirstWaveItem = 38;
  static constexpr uint32_t kExitFadeMs = 500;

  explicit CMusicLibraryScreen(std::unique_ptr<CImage32> previous);
  CScreenBase* Clone() const override;

  void Start(CScreenStack& stack) override;
  void Clear() override;
  void PreUpdate() override;
  void LoadDefinitions() override;
  void OpenItem(int item) override;
  void OpenProjector() override;
  void OnExit() override;
  int OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Starts the track at the play index and moves the index on.
  void PlayNext();

  const std::vector<int>& GetPlayList() const { return m_playList; }
  int GetPlayIndex() const { return m_playIndex; }
  bool IsPlaying() const { return m_playing; }
  bool IsPlayingAll() const { return m_playAll; }

 private:
  CSoundChannelGroup* Music();
  void StopMusic();
  // The right button, or a click away from the projector while all tracks play.
  void StopPlaying();

  std::vector<int> m_playList;
  int m_playIndex = 0;
  bool m_playing = false;
  bool m_playAll = false;
  bool m_leaving = false;
  bool m_trackUnheard = false;  // the track last started has not been heard playing yet
};

}  // namespace kvq
