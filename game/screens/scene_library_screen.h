#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/definition_gallery_screen.h"
#include "game/state/gallery_definitions.h"

namespace kvq {

// The game's scene library from System/Scene.def: choosing an unlocked scene replays its
// scenario file, the projector replays every unlocked scene in the order of the cells, each
// after a confirmation when the game settings ask for one. A replay runs in a flow player made
// for it, on cleared play data; when it ends the library comes back with its music.
class CSceneLibraryScreen : public CDefinitionGalleryScreen<CSceneEntry> {
 public:
  static constexpr char kDefinitionPath[] = "System/Scene.def";
  static constexpr char kLibraryMusic[] = "M/00.ogg";
  enum SceneState : int { kStateSetUp = 106, kStateReplaying = 107 };

  explicit CSceneLibraryScreen(std::unique_ptr<CImage32> previous);
  CScreenBase* Clone() const override;

  void Start(CScreenStack& stack) override;
  void LoadDefinitions() override;
  void OpenItem(int item) override;
  void OpenProjector() override;
  std::string GetCompletionText() override { return CompletionText(); }
  void OnCommand(const CCommandValue& command) override;
  void OnEnterState(int state) override;
  int OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The replay's flow player has closed: the library's music starts again.
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override;

  const std::vector<int>& GetPlayList() const { return m_playList; }
  bool IsSerial() const { return m_serial; }

 private:
  // The thumbnail and the comment of the scene on the confirmation panel.
  void FillCaution(int item);
  void ReturnFromReplay();
  void SetUpReplay();
  void FocusProjector();
  void RestartLibraryMusic();

  std::vector<int> m_playList;
  bool m_serial = false;
};

}  // namespace kvq
