#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen_base.h"
#include "foundation/file_path.h"
#include "graphics/int_rect.h"
#include "scene/color_node.h"
#include "scene/dirty_grid.h"
#include "scene/node_screen.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

class CScreen;

// What runs a screen's script: its thread, classes and waits. A screen with
// an empty script path needs none; the script runtime provides one through
// SetScreenScriptFactory.
class CScreenScript {
 public:
  virtual ~CScreenScript() = default;
  // Starts the page named by the command in the script file.
  virtual void Run(const CFilePath& path, const std::string& command) = 0;
  // Runs the script for ms, giving the screen's objects their time through UpdateObjects.
  virtual void Update(uint32_t ms) = 0;
  virtual void Pause() = 0;
  virtual void Clear() = 0;
  virtual CVariant Evaluate(const CCompiledExpression& expression) = 0;
  virtual void Execute(const std::string& target, CInstruction& instruction) = 0;
};

using ScreenScriptFactory = std::function<std::unique_ptr<CScreenScript>(CScreen&)>;
// Installed once by the script runtime; without it a screen with a script cannot start.
void SetScreenScriptFactory(ScreenScriptFactory factory);
bool HasScreenScriptFactory();

// The engine's full-window screen: an 800 x 600 display root, a dirty grid so
// that only changed tiles are drawn and copied, and optionally a script.
class CScreen : public CScreenBase, public CScriptObject, public CNodeScreen {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kGridColumns = 8;
  static constexpr int kGridRows = 8;

  // Starts nothing: the stack starts the screen.
  CScreen(const CFilePath& scriptPath, const std::string& startCommand);
  CScreen(const CScreen& other);
  ~CScreen() override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Start(CScreenStack& stack) override;
  void Clear() override;
  void PreUpdate() override;
  void Update(uint32_t ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect) override;
  void AfterPresent(CDirectDrawDisplay* display) override;
  CScreenBase* Clone() const override;
  void Suspend() override;
  void Resume() override;
  void Invalidate() override;
  void OnCommand(int /*command*/) override {}
  int GetKind() const override { return 1; }
  bool HasRootNode() const override { return true; }

  // Advances the shared sound channels and the node tree by ms.
  void UpdateObjects(uint32_t ms);
  // Adds, starts and shows the node under the root at the path.
  void AddObject(const std::string& path, std::unique_ptr<CNodeBase> node);
  void RemoveObjects(const std::string& path);
  int PushScreen(std::unique_ptr<CScreenBase> screen);
  int ReplaceScreen(std::unique_ptr<CScreenBase> screen);
  // The pop result, or -1 when the screen is on no stack.
  int Close(const std::string& result);
  void GetMousePosition(int& x, int& y) const;
  std::string GetHitNameAtMouse() override;
  std::unique_ptr<CImage32> TakeSnapshot();

  // The merged rectangles the last Present drew, empty when nothing changed.
  const std::vector<CIntRect>& GetPresentedRects() const { return m_rects; }
  CColorNode& GetRoot() { return *m_root; }
  const CFilePath& GetScriptPath() const { return m_scriptPath; }
  const std::string& GetStartCommand() const { return m_startCommand; }
  bool IsStarted() const { return m_started; }

  // The script object the nodes see.
  CVariant Evaluate(const CCompiledExpression& expression) override;
  CNodeBase* GetRootNode() override { return m_root.get(); }
  CScopeStack& GetScopeStack() override { return m_scopes; }
  void Execute(const std::string& target, CInstruction& instruction) override;
  CScriptObject* GetScriptObject() override { return this; }
  CScreenStackControl* GetScreenStack() override;
  // The sound channels of the stack the screen is on.
  CSoundChannelStatus* GetSoundChannels() override;

 protected:
  virtual void OnStart(CScreenStack& stack);

 private:
  void StoreMousePosition();

  std::unique_ptr<CColorNode> m_root;
  CScopeStack m_scopes;
  CFilePath m_scriptPath;
  std::string m_startCommand;
  std::unique_ptr<CScreenScript> m_script;
  bool m_started = false;
  CDirtyGrid m_grid;
  std::vector<CIntRect> m_rects;
  int m_mouseX = 0;
  int m_mouseY = 0;
  std::string m_hitName;
};

}  // namespace kvq
