#pragma once

#include <functional>
#include <memory>

#include "engine/engine_system.h"
#include "engine/shared_data.h"
#include "engine/variable_definitions.h"

namespace kvq {

class CScreenBase;
class IGameSettingsDialog;

// The game's engine system: adds the variable declarations and the shared
// data kept between runs, and starts the game's first screen.
class CGameSystem : public CEngineSystem {
 public:
  using FirstScreenFactory = std::function<std::unique_ptr<CScreenBase>()>;
  using SettingsSheetFactory = std::function<std::unique_ptr<IGameSettingsDialog>()>;

  CGameSystem();
  ~CGameSystem() override;

  // What StartFirstScreen starts; by default a screen with an empty root until the title screen exists.
  static void SetFirstScreenFactory(FirstScreenFactory factory);
  // What the settings command shows; without one the command's item is grayed.
  static void SetSettingsSheetFactory(SettingsSheetFactory factory);

  CSharedData& GetSharedData() { return m_sharedData; }
  const CVariableDefinitions& GetDefinitions() const { return m_definitions; }

 protected:
  void LoadDefinitions() override;
  void StartFirstScreen() override;
  void SaveSharedData() override;
  // The settings command, else the engine's answers.
  int OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RunSettingsSheet();

  CVariableDefinitions m_definitions;
  CSharedData m_sharedData{m_definitions};
};

}  // namespace kvq
