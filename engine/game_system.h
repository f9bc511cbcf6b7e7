#pragma once

#include <functional>
#include <memory>

#include "engine/engine_system.h"
#include "engine/shared_data.h"
#include "engine/variable_definitions.h"

namespace kvq {

class CScreenBase;

// The game's engine system: adds the variable declarations and the shared
// data kept between runs, and starts the game's first screen.
class CGameSystem : public CEngineSystem {
 public:
  using FirstScreenFactory = std::function<std::unique_ptr<CScreenBase>()>;

  CGameSystem();
  ~CGameSystem() override;

  // What StartFirstScreen starts; by default a screen with an empty root until the title screen exists.
  static void SetFirstScreenFactory(FirstScreenFactory factory);

  CSharedData& GetSharedData() { return m_sharedData; }
  const CVariableDefinitions& GetDefinitions() const { return m_definitions; }

 protected:
  void LoadDefinitions() override;
  void StartFirstScreen() override;
  void SaveSharedData() override;
  // The engine's answers; the settings item stays grayed until the game's settings pages exist.
  int OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CVariableDefinitions m_definitions;
  CSharedData m_sharedData{m_definitions};
};

}  // namespace kvq
