#pragma once

#include <cstdint>
#include <string>

#include "game/screens/game_screen.h"

namespace kvq {

// The title scripts of the game: the long one after start-up and at the end of a story, the short
// one when the long one's script skips its logos.
extern const char kTitleScriptPath[];
extern const char kShortTitleScriptPath[];

// The game's title: the page "Main" of its scenario script makes everything it shows, and the
// events the script sends (a button's order, or the System command) choose what happens next. An
// event runs its page of the script first (a fade-out, say) when the script has one and enters
// its state when the page has finished. The title takes only the events whose screens exist.
class CTitleScreen : public CGameScreen {
 public:
  static constexpr int kMenuState = 100;
  static constexpr int kNewGameState = 101;
  static constexpr int kLoadState = 102;
  static constexpr int kQuitState = 106;
  static constexpr int kPictureGalleryState = 103;
  static constexpr int kMusicLibraryState = 104;
  static constexpr int kSceneLibraryState = 105;

  // The long title; with shortForm the short one.
  explicit CTitleScreen(bool shortForm = false);
  CScreenBase* Clone() const override;

  // Starts the screen and its page "Main", then sits in the menu state without entering it.
  void Start(CScreenStack& stack) override;
  void Update(uint32_t ms) override;
  void OnCommand(const CCommandValue& event) override;
  void OnEnterState(int state) override;
  // A screen the title pushed has closed: a loaded game starts, anything else is the menu again.
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override;
  bool IsShortForm() const { return m_shortForm; }

 private:
  // The story from the flow file, in place of the title.
  void StartStory();

  bool m_shortForm;
};

}  // namespace kvq
