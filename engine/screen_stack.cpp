/*
 * Moves screens between three places, the top, the suspended list and the left list, and hands
 * each frame call to the top alone. Push suspends the old top, while Replace and Pop send it to
 * the left list, which Update or Shutdown empties. Push, Replace and Pop also mark the change in
 * the frame time and save changed shared data before any screen moves.
 */
#include "engine/screen_stack.h"

#include "engine/frame_time.h"
#include "engine/screen_base.h"
#include "engine/shared_data.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "graphics/image_cache.h"

namespace kvq {

namespace {
constexpr int kScreenStackFile = 20594;
constexpr int kLinePush = 121;
constexpr int kLineReplace = 149;
constexpr int kLinePop = 180;
}  // namespace

CScreenStack::CScreenStack(CFrameTime& frameTime) : m_frameTime(frameTime) { m_frameTime.SetSoundChannels(&m_soundChannels); }

// The frame time is only borrowed and holds a pointer to this stack's sound channels, so that
// pointer is withdrawn before the channels are destroyed.
CScreenStack::~CScreenStack() {
  Shutdown();
  m_frameTime.SetSoundChannels(nullptr);
}

void CScreenStack::SetSharedData(CSharedData* sharedData, const CFilePath& path) {
  m_sharedData = sharedData;
  m_sharedDataPath = path;
}

void CScreenStack::Start(std::unique_ptr<CScreenBase> screen) {
  AddMessageListener(this, 0);
  m_registered = true;
  m_soundChannels.Start();
  if (CApplication* application = GetCurrentApplication()) {
    m_cursorVisibility = std::make_unique<CCursorVisibility>(application->GetMainWindow(),
                                                             [] { return GetSystemConfig().IsHideCursor(); });
    m_cursorVisibility->Attach(*this);
  }
  // Before any screen: screens see the engine's key messages, never the raw ones.
  m_keyFilter.AttachMessageListener(*this);
  StartTop(screen.release());
}

void CScreenStack::StartTop(CScreenBase* screen) {
  m_top = screen;
  screen->Start(*this);
}

// A failed write is shown to the user but does not stop the change of screen.
void CScreenStack::SaveSharedDataIfChanged(int line) {
  if (m_sharedData == nullptr || !m_sharedData->IsChanged()) return;
  const int code = m_sharedData->Write(m_sharedDataPath);
  if (code != 0) ShowSaveError(kScreenStackFile, line, static_cast<uint32_t>(code), m_sharedDataPath);
}

int CScreenStack::Push(std::unique_ptr<CScreenBase> screen) {
  SaveSharedDataIfChanged(kLinePush);
  m_frameTime.SetScreenChanged();
  // With A on top, pushing B leaves A suspended, B on top and a depth of 1. After ClearAll there
  // is no top, and nothing is put on the suspended list.
  if (m_top != nullptr) {
    m_top->Suspend();
    m_suspended.push_back(m_top);
  }
  StartTop(screen.release());
  return 0;
}

int CScreenStack::Replace(std::unique_ptr<CScreenBase> screen) {
  SaveSharedDataIfChanged(kLineReplace);
  m_frameTime.SetScreenChanged();
  if (m_top != nullptr) LeaveScreen(m_top);
  StartTop(screen.release());
  return 0;
}

// With A below B, A is asked first and may refuse, which leaves both where they are. Otherwise A
// gets the result while B is still on top, then B leaves and A resumes. B's object lives on in the
// left list, so B's own code may ask for the pop.
int CScreenStack::Pop(const std::string& result) {
  if (m_suspended.empty()) return kPopNothingBelow;
  m_frameTime.SetScreenChanged();
  SaveSharedDataIfChanged(kLinePop);
  CScreenBase* below = m_suspended.back();
  if (below != nullptr) {
    if (!below->AcceptResult(*m_top, result)) return kPopRefused;
    below->OnChildResult(*m_top, result);
  }
  LeaveScreen(m_top);
  m_top = below;
  m_suspended.pop_back();
  if (m_top != nullptr) {
    m_top->Resume();
    m_top->Invalidate();
  }
  if (below != nullptr) below->OnResumedWithResult(*m_top, result);
  return kPopDone;
}

// Suspended first, so the screen is off the stack's listeners by the time OnLeave runs.
void CScreenStack::LeaveScreen(CScreenBase* screen) {
  screen->Suspend();
  screen->OnLeave();
  m_left.push_back(screen);
}

int CScreenStack::ClearAll() {
  if (m_top != nullptr) {
    LeaveScreen(m_top);
    m_top = nullptr;
  }
  for (CScreenBase* screen : m_suspended) LeaveScreen(screen);
  m_suspended.clear();
  return 0;
}

void CScreenStack::DeleteLeftScreens() {
  // A screen's clear may not change the stack, but take the list first anyway.
  std::vector<CScreenBase*> left;
  left.swap(m_left);
  for (CScreenBase* screen : left) {
    screen->Clear();
    delete screen;
  }
}

// Screens go first because their destructors unregister from this stack, and their clearing may
// still need it. The cursor visibility is taken off the listeners before it is freed, so no dead
// pointer stays in the list. The destructor calls this again after an explicit call, hence the
// tests of the pointer and the flag.
void CScreenStack::Shutdown() {
  ClearAll();
  DeleteLeftScreens();
  m_soundChannels.Shutdown();
  if (m_cursorVisibility) Remove(m_cursorVisibility.get());
  m_cursorVisibility.reset();
  m_keyFilter.DetachMessageListener(*this);
  Clear();
  if (m_registered) RemoveMessageListener(this);
  m_registered = false;
}

void CScreenStack::PreUpdate() {
  GetImageCache().TrimToBudget();
  if (m_top != nullptr) m_top->PreUpdate();
}

void CScreenStack::Update(uint32_t ms) {
  DeleteLeftScreens();
  if (m_cursorVisibility) m_cursorVisibility->Update(ms);
  if (m_top != nullptr) m_top->Update(ms);
}

void CScreenStack::UpdateTransform(const CDrawTransform& transform) {
  if (m_top != nullptr) m_top->UpdateTransform(transform);
}

void CScreenStack::Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect) {
  if (m_top != nullptr) m_top->Present(picture, transform, rect);
}

void CScreenStack::AfterPresent(CDirectDrawDisplay* display) {
  if (m_top != nullptr) m_top->AfterPresent(display);
  if (CApplication* application = GetCurrentApplication()) application->GetMainWindow().UpdateMenuBar();
}

void CScreenStack::Invalidate() {
  if (m_top != nullptr) m_top->Invalidate();
}

}  // namespace kvq
