#pragma once

#include <cstdint>

#include "engine/script_screen.h"
#include "script/values/command_value.h"

namespace kvq {

// The title script of the game.
extern const char kTitleScriptPath[];

// The game's title: the page "Main" of the title script makes everything it shows, and the
// events the script sends (a button's press command, or the System command) choose what
// happens next. An event runs its page of the script first (a fade-out, say) and enters its
// state when the page has finished; the title script is an engine script, so a page it lacks
// is an internal error. The title takes only the events whose screens exist.
class CTitleScreen : public CScriptScreen {
 public:
  // The menu, where the title waits for a choice, and the end of the program.
  static constexpr int kMenuState = 100;
  static constexpr int kQuitState = 106;
  // While Ctrl is held the title runs this many times faster (to pass the logos).
  static constexpr uint32_t kFastForward = 32;

  CTitleScreen();
  CScreenBase* Clone() const override;

  // Starts the screen and its page "Main", then sits in the menu state without entering it.
  void Start(CScreenStack& stack) override;
  void Update(uint32_t ms) override;

  using CScreen::OnCommand;
  // An event of the title script: "Quit" ends the program after the script's page "Quit".
  // Other events do nothing, and so does any event while a change waits for its page.
  void OnCommand(const CCommandValue& event);
  // Events from the script and its buttons reach the title's event hook.
  void PostCommand(const CCommandValue& command) override { OnCommand(command); }
  void OnEnterState(int state) override;
};

}  // namespace kvq
