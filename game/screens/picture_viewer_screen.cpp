#include "game/screens/picture_viewer_screen.h"

#include <utility>

#include "foundation/easing.h"
#include "foundation/error_box.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "script/values/variant.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "platform/window.h"
#include "scene/color_node.h"
#include "scene/frame_node.h"
#include "scene/move_action.h"
#include "scene/opaque_action.h"

namespace kvq {

namespace {

constexpr int kPictureViewerScreenFile = 30008;
constexpr int kLineNoPictures = 68;
constexpr char kBase[] = "Base";
constexpr char kNewImage[] = "NewImage";
constexpr char kImage[] = "Image";
// The wide black outline fills the screen around a picture smaller than it.
constexpr int kOutlineThickness = 800;

COutlineNode::Settings BlackSurround() {
  COutlineNode::Settings outline;
  outline.style = kDecorVivide;
  outline.color = 0xFF000000u;
  outline.thick = kOutlineThickness;
  outline.parts = kOutlineAll;
  outline.blend = kBlendNormal;
  outline.sampling = false;
  outline.adaptive = false;
  return outline;
}

}  // namespace

CPictureViewerScreen::CPictureViewerScreen(bool loops) : CGameScreen(CFilePath()), m_loops(loops) {}

CPictureViewerScreen::CPictureViewerScreen(const CPictureViewerScreen& other)
    : CGameScreen(other),
      m_pictures(other.m_pictures),
      m_loops(other.m_loops),
      m_background(other.m_background),
      m_phase(other.m_phase),
      m_timer(other.m_timer),
      m_index(other.m_index) {}

CPictureViewerScreen::~CPictureViewerScreen() = default;

CScreenBase* CPictureViewerScreen::Clone() const { return new CPictureViewerScreen(*this); }

void CPictureViewerScreen::SetBackground(std::unique_ptr<CImage32> picture) { m_background = std::move(picture); }

void CPictureViewerScreen::Start(CScreenStack& stack) {
  CGameScreen::Start(stack);
  AddBase();
  m_index = 0;
  m_phase = kPhaseShowing;
  m_timer = 0;
  if (m_pictures.empty())
    RaiseFatalInternalError(kPictureViewerScreenFile, kLineNoPictures);
  ShowPicture(m_pictures.front());
}

void CPictureViewerScreen::AddBase() {
  if (!m_background) {
    AddObject(kBase, std::make_unique<CColorNode>(0, 0, 0, kWidth, kHeight, 0xFF000000u, kBlendNormal));
    return;
  }
  auto base = std::make_unique<CImageNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
  base->CreatePicture(m_background->GetWidth(), m_background->GetHeight());
  if (CImage32* copy = base->GetOwnPicture()) BlitCopy(*copy, 0, 0, *m_background, nullptr, nullptr);
  m_background.reset();
  AddObject(kBase, std::move(base));
}

void CPictureViewerScreen::Clear() {
  CGameScreen::Clear();
  m_pictures.clear();
}

void CPictureViewerScreen::ShowPicture(const std::string& path) {
  m_phase = kPhaseFadingIn;
  RemoveObjects(kNewImage);
  AddObject(kNewImage, std::make_unique<CFrameNode>(0, 0, 1000, CFilePath(path), kBlendNormal, false, BlackSurround()));
  CNodeBase* picture = GetRoot().FindChildByPath(kNewImage);
  if (!picture) return;
  picture->AttachAction(CMoveAction(0, MakeStringVariant("Center"), MakeStringVariant("Middle"), false, false, 1, false, EaseAccSig));
  if (GameConfig().IsUseEffect()) {
    m_timer = 0;
    picture->AttachAction(COpaqueAction(0, 0.0, false, nullptr));
    picture->AttachAction(COpaqueAction(kFadeInMs, 1.0, false, EaseLinear));
  } else {
    m_timer = kFadeInMs;
  }
}

void CPictureViewerScreen::Update(uint32_t ms) {
  if (IsKeyDown(VK_CONTROL)) ms *= kFastForward;
  CGameScreen::Update(ms);
  m_timer += ms;
  if (m_phase == kPhaseFadingIn && m_timer > kFadeInMs) {
    RemoveObjects(kImage);
    GetRoot().RenameChild(kNewImage, kImage);
    m_phase = kPhaseShowing;
    m_timer = 0;
  } else if (m_phase == kPhaseClosing && m_timer > kCloseMs) {
    Close(std::string());
  }
}

void CPictureViewerScreen::Next() {
  if (m_phase != kPhaseShowing) return;
  const int count = static_cast<int>(m_pictures.size());
  if (m_index >= 0 && m_index < count - 1) {
    ShowPicture(m_pictures[++m_index]);
  } else if (m_loops && count > 0) {
    m_index = 0;
    ShowPicture(m_pictures[0]);
  } else {
    Finish();
  }
}

void CPictureViewerScreen::Previous() {
  if (m_phase != kPhaseShowing) return;
  const int count = static_cast<int>(m_pictures.size());
  if (m_index > 0 && m_index <= count) {
    ShowPicture(m_pictures[--m_index]);
  } else if (m_loops && count > 0) {
    m_index = count - 1;
    ShowPicture(m_pictures[m_index]);
  } else {
    Finish();
  }
}

void CPictureViewerScreen::Finish() {
  if (m_phase != kPhaseShowing) return;
  m_phase = kPhaseClosing;
  if (!GameConfig().IsUseEffect()) {
    m_timer = kFadeOutMs;
    return;
  }
  m_timer = 0;
  if (CNodeBase* picture = GetRoot().FindChildByPath(kImage)) {
    picture->AttachAction(COpaqueAction(kFadeOutMs, 0.0, false, EaseLinear));
  }
}

int CPictureViewerScreen::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CGameScreen::OnMessage(window, message, wParam, lParam);
  if (message == WM_LBUTTONDOWN || message == WM_ENGINE_KEYDOWN) {
    Next();
  } else if (message == WM_RBUTTONDOWN) {
    Finish();
  } else if (message == WM_MOUSEWHEEL) {
    const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    if (steps > 0) Previous();
    if (steps < 0) Next();
  }
  return 0;
}

}  // namespace kvq
