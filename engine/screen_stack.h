#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/key_message_filter.h"
#include "foundation/file_path.h"
#include "foundation/message_listener.h"
#include "scene/cursor_visibility.h"
#include "script/values/screen_stack_control.h"
#include "sound/sound_channels.h"

namespace kvq {

class CDirectDrawDisplay;
class CDrawTransform;
class CFrameTime;
class CImage32;
class CScreenBase;
class CSharedData;
struct CIntRect;

// The screens that fill the window: the running one on top, the ones it
// suspended below. It owns every screen in it; a screen that leaves is
// deleted only at the start of the next update, so the code that asked for
// the change can finish. The shared data is written before each change.
class CScreenStack : public CMessageListenerList, public CScreenStackControl {
 public:
  // Pop results.
  static constexpr int kPopDone = 0;
  static constexpr int kPopNothingBelow = 1;
  static constexpr int kPopRefused = 2;

  // frameTime gets the screen-changed mark of every change.
  explicit CScreenStack(CFrameTime& frameTime);
  ~CScreenStack() override;
  CScreenStack(const CScreenStack&) = delete;
  CScreenStack& operator=(const CScreenStack&) = delete;

  // The shared variables written before each change when they changed; none by default.
  void SetSharedData(CSharedData* sharedData, const CFilePath& path);

  // Registers with the main window and makes the screen the running one.
  void Start(std::unique_ptr<CScreenBase> screen);
  int Push(std::unique_ptr<CScreenBase> screen);
  int Replace(std::unique_ptr<CScreenBase> screen);
  // One of the pop results.
  int Pop(const std::string& result) override;
  int ClearAll();
  void Shutdown();

  void PreUpdate();
  void Update(uint32_t ms);
  void UpdateTransform(const CDrawTransform& transform);
  void Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect);
  void AfterPresent(CDirectDrawDisplay* display);
  void Invalidate();

  CScreenBase* GetTop() const { return m_top; }
  // The number of suspended screens.
  size_t GetDepth() const { return m_suspended.size(); }
  size_t GetLeftCount() const { return m_left.size(); }
  CSoundChannels& GetSoundChannels() { return m_soundChannels; }
  CFrameTime& GetFrameTime() { return m_frameTime; }
  // The cursor was hidden for resting over the window.
  bool IsCursorHidden() const { return m_cursorVisibility && m_cursorVisibility->IsHidden(); }
  // The shared variables the screens' scripts see; null when none were given.
  CSharedData* GetSharedData() const { return m_sharedData; }

 private:
  // line: where the save-error box says the failed save came from.
  void SaveSharedDataIfChanged(int line);
  void LeaveScreen(CScreenBase* screen);
  void DeleteLeftScreens();
  void StartTop(CScreenBase* screen);

  CFrameTime& m_frameTime;
  CSharedData* m_sharedData = nullptr;
  CFilePath m_sharedDataPath;
  // Owned: the top, the suspended and the left screens (raw so that a screen
  // moves between the three without changing hands).
  CScreenBase* m_top = nullptr;
  std::vector<CScreenBase*> m_suspended;
  std::vector<CScreenBase*> m_left;
  CSoundChannels m_soundChannels;
  std::unique_ptr<CCursorVisibility> m_cursorVisibility;
  CKeyMessageFilter m_keyFilter;
  bool m_registered = false;
};

}  // namespace kvq
