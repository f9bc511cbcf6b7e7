/*
 * Builds a text from its settings and runs it through its typing states. Most setters only store a
 * value for the next build; Start builds when m_built is false, and Rebuild parses, times and lays
 * out the text, then makes the ruby children and an empty picture. A build leaves the text erased
 * until Enter, a command or an action moves it on. UpdateActions advances m_elapsed, the clock of
 * the current state, and ends typing, upon which the rubies are typed out and the stage is told.
 */
#include "text/text_node.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/exception.h"
#include "foundation/word_table.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "scene/draw_effect.h"
#include "text/text_markup.h"
#include "text/text_typing.h"

namespace kvq {
namespace {

constexpr int kTextNodeFile = 20108;
constexpr int kLineBuildFailed = 135;
constexpr int32_t kDefaultFontSize = 24;
// Has to fit the names the layout gives its rubies, "RUBY0000" on; RemoveRubyChildren tests for
// the same prefix.
constexpr char kRubyChildren[] = "RUBY*";

// The node's commands, each the typing state it sets; every other command is ignored.
struct TypingCommand {
  const char* word;
  int32_t state;
};
// OnCommand and GetCommandWords both read this table, so a word added here is accepted and listed
// at once.
constexpr TypingCommand kTypingCommands[] = {{"Erase", kTextErased}, {"Typing", kTextTyping}, {"TypeOut", kTextTypedOut}};

// Truncated; a size beyond the int saturates instead of overflowing.
int32_t SaturatedSize(double value) {
  // NaN would pass through the clamp, and converting it to an integer is undefined. Otherwise 24.9
  // gives 24, and 3e9 gives 2147483647.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace

CTextNode::CTextNode(double x, double y, int z, int32_t width, int32_t height, const std::string& markup)
    : CTextSurfaceNodeBase(x, y, z, kBlendNormal, false), m_markup(markup) {
  m_layout.boxWidth = width;
  m_layout.boxHeight = height;
  m_typing.baseFont.size = kDefaultFontSize;
  m_typing.baseFont.interval = 0;
  m_typing.baseFont.speed = 0;
}

// Members not listed take their initial values from the class, so a new setting has to be added
// here or Clone loses it.
CTextNode::CTextNode(const CTextNode& other)
    : CTextSurfaceNodeBase(other),
      m_markup(other.m_markup),
      m_layout(other.m_layout),
      m_typing(other.m_typing),
      m_renderMode(other.m_renderMode),
      m_timeScale(other.m_timeScale),
      m_notifyStage(other.m_notifyStage),
      m_log(other.m_log) {}

CTextNode::~CTextNode() { m_drawEffect.Drop(*this); }

std::unique_ptr<CNodeBase> CTextNode::Clone() const { return std::make_unique<CTextNode>(*this); }

void CTextNode::SetText(const std::string& markup) {
  m_markup = markup;
  // The next Start rebuilds; until then the elements and picture of the old text stay.
  m_built = false;
}

void CTextNode::SetBoxSize(int32_t width, int32_t height) {
  m_layout.boxWidth = width;
  m_layout.boxHeight = height;
}

void CTextNode::SetFontSize(float size) { m_typing.baseFont.size = SaturatedSize(size); }
void CTextNode::SetTypeInterval(int32_t interval) { m_typing.baseFont.interval = interval; }
void CTextNode::SetTypeSpeed(int32_t speed) { m_typing.baseFont.speed = speed; }
void CTextNode::SetStartDelay(int32_t delay) { m_typing.startDelay = delay; }
void CTextNode::SetShortWait(int32_t ms) { m_typing.shortWait = ms; }
void CTextNode::SetLongWait(int32_t ms) { m_typing.longWait = ms; }

// Sets two values: the base size and the size the text starts with. SetFontSize changes the second
// alone, so a call to it after this one leaves the base as it is.
void CTextNode::SetBaseSize(int32_t size) {
  m_typing.baseSize = size;
  m_typing.baseFont.size = m_typing.baseSize;
}

void CTextNode::SetBaseSpeed(int32_t speed) {
  m_typing.baseSpeed = speed;
  m_typing.baseFont.speed = m_typing.baseSpeed;
}

void CTextNode::SetBaseInterval(int32_t interval) {
  m_typing.baseInterval = interval;
  m_typing.baseFont.interval = m_typing.baseInterval;
}

void CTextNode::SetVoice(const std::string& id, const CFilePath& voice, int32_t bracket, bool repeats, float volume,
                         float pan, float frequency) {
  m_log = {id, voice, bracket, repeats, volume, pan, frequency};
}

double CTextNode::ParseScale() const {
  CScriptObject* stage = GetStage();
  return (stage != nullptr ? stage->GetZoom() : 1.0) * m_timeScale;
}

void CTextNode::ParseInto(CTextElementList& elements) {
  // A copy, so m_typing keeps its unscaled values and a second parse does not scale twice. The
  // parser refers to the copy, which has to outlive it.
  CTextMarkupSettings settings = m_typing;
  settings.scale = ParseScale();
  settings.version = GetScriptVersion();
  CTextMarkupParser parser(settings, elements);
  parser.Parse(m_markup, true);
  m_charCount = parser.GetCharCount();
}

void CTextNode::ParseAndRefresh() {
  CTextElementList checked;
  // Parsed into a list of its own first, so faulty markup is reported before the existing build is
  // discarded.
  ParseInto(checked);
  DestroyBuild();
  m_built = false;
}

CTextLayoutSettings CTextNode::LayoutSettings() const {
  CTextLayoutSettings settings = m_layout;
  settings.version = GetScriptVersion();
  return settings;
}

// The order matters: old rubies go before new ones take their names, the typing time and layout
// need the parsed elements, and the picture needs the layout's size.
void CTextNode::Rebuild() {
  DestroyBuild();
  RemoveRubyChildren();
  m_lastRendered = -1;
  m_lastFired = -1;
  m_allRendered = false;
  m_pictureWidth = m_pictureHeight = 0;
  m_contentWidth = m_contentHeight = 0;
  m_state = kTextErased;
  m_elapsed = 0;
  m_lastSettled = -1;
  m_charCount = 0;
  try {
    ParseInto(m_elements);
  } catch (const CException_Internal&) {
    RaiseScriptInternalError(kTextNodeFile, kLineBuildFailed);
  }
  m_totalTime = ComputeTypingTime(m_elements, m_typing.baseFont);
  // Mode 4 is replaced for good by the first build, so a later change of the configuration does
  // not reach this node or copies made from it.
  if (m_renderMode == 4) m_renderMode = GetSystemConfig().IsAntiText() ? 3 : 1;
  // Kept in a variable because the layout holds a reference to it.
  const CTextLayoutSettings settings = LayoutSettings();
  CTextLayout layout(settings, m_typing.baseFont, m_elements);
  layout.Run();
  m_contentWidth = layout.GetContentWidth();
  m_contentHeight = layout.GetContentHeight();
  m_pictureWidth = layout.GetPictureWidth();
  m_pictureHeight = layout.GetPictureHeight();
  m_layoutEndX = layout.GetEndX();
  m_layoutEndY = layout.GetEndY();
  m_textBottom = layout.GetTextBottom();
  MakeRubyChildren(layout);
  MakePicture();
  m_built = true;
  SetDirtyFlag();
}

void CTextNode::MakeRubyChildren(const CTextLayout& layout) {
  for (const CTextRubyChild& ruby : layout.GetRubies()) {
    auto child = std::make_unique<CTextNode>(0, 0, 0, ruby.width, ruby.height, ruby.text);
    child->SetPosition(ruby.x, ruby.y);
    child->SetScriptVersion(GetScriptVersion());
    // A ruby is a full text node, but its typing must not be taken by the stage for a page of its
    // own. Wrapping is off so that it does not break at its box.
    child->SetNotifyStage(false);
    child->SetFixedWidth(false);
    child->SetHAlign(kAlignJustFit);
    child->SetVAlign(kAlignJustFit);
    // Replaces the whole font state, so it has to come before the interval, speed and size set
    // below.
    child->m_typing.baseFont = ruby.font;
    child->SetStartDelay(ruby.startDelay);
    child->SetTypeInterval(ruby.timePerChar);
    child->SetTypeSpeed(ruby.timePerChar);
    child->SetFontSize(static_cast<float>(ruby.font.size));
    child->SetBlend(GetBlend());
    child->SetSampling(GetSampling());
    child->SetHorizontal(m_layout.horizontal);
    child->m_timeScale = m_timeScale;
    CTextNode& placed = *child;
    AddChild(ruby.name, std::move(child));
    placed.Start();
  }
}

void CTextNode::MakePicture() {
  m_picture.Destroy();
  // Text without extent gets no picture, and a failed creation ends here too, without an error.
  if (m_pictureWidth <= 0 || m_pictureHeight <= 0) return;
  m_picture.SetUseDibSection(false);
  if (m_picture.CreateFilled(m_pictureWidth, m_pictureHeight, 0) != 0) return;
  m_picture.SetHasAlpha(true);
}

// What a build made goes: the elements, the picture and the draw effect.
void CTextNode::DestroyBuild() {
  m_elements.clear();
  m_picture.Destroy();
  m_drawEffect.Drop(*this);
}

void CTextNode::RemoveRubyChildren() {
  // Runs over a copy of the list, since removing a child changes the original. Any child whose
  // name begins with "RUBY" goes, whoever added it.
  for (CNodeBase* child : std::vector<CNodeBase*>(GetChildren())) {
    if (child->GetName().rfind("RUBY", 0) == 0) RemoveChildNode(*child);
  }
}

int CTextNode::LoadResources() {
  m_built = true;
  Rebuild();
  return 0;
}

void CTextNode::Start() {
  if (!m_built) LoadResources();
  CTextSurfaceNodeBase::Start();
}

void CTextNode::Stop() {
  // Ruby children have this off, so only the text they belong to reports.
  if (m_notifyStage) {
    if (CScriptObject* stage = GetStage()) stage->OnTextNodeStop(this);
  }
  CTextSurfaceNodeBase::Stop();
}

void CTextNode::Finalize() {
  DestroyBuild();
  CTextSurfaceNodeBase::Finalize();
}

void CTextNode::OnCommand(const CCommandValue& command) {
  const TypingCommand* entry = FindWordEntry(kTypingCommands, command.GetName());
  if (!entry) return;
  // Reported only on the way into the typed-out state, so a repeated "TypeOut" reports once.
  // SetTypingState does not report by itself.
  if (entry->state == kTextTypedOut && m_state != kTextTypedOut) ReportTypedOut();
  SetTypingState(entry->state);
}

std::vector<std::string> CTextNode::GetCommandWords() { return TableWords(kTypingCommands); }

void CTextNode::SendToRubies(const char* command) { SendCommandTextByPath(kRubyChildren, command); }

void CTextNode::SetTypingState(int32_t state) {
  // These two start over even when already set, and typing also begins with erased rubies. Setting
  // one of the other states again changes nothing.
  if (state == kTextErased || state == kTextTyping) {
    SendToRubies("Erase");
  } else {
    if (state == m_state) return;
    SendToRubies("TypeOut");
  }
  // The effect only advances in its own state: kept, it would hold the node busy for good.
  if (m_state == kTextDrawEffect && state != kTextDrawEffect) m_drawEffect.Drop(*this);
  EnterState(state);
}

// The render progress is not reset: the picture keeps its characters until the next Rebuild.
void CTextNode::EnterState(int32_t state) {
  m_state = state;
  m_elapsed = 0;
  m_lastFired = -1;
  m_lastSettled = -1;
  SetDirtyFlag();
}

void CTextNode::AttachAction(const CAction& action) {
  switch (m_drawEffect.AttachToNode(action, *this)) {
    case CDrawEffectSlot::kOtherKind: CTextSurfaceNodeBase::AttachAction(action); break;
    // Set directly, without EnterState, so the clock and the typing progress are not reset.
    case CDrawEffectSlot::kStarted: m_state = kTextDrawEffect; break;
    case CDrawEffectSlot::kRefused: break;
  }
}

CIntRect CTextNode::GetDrawRect() const {
  switch (m_state) {
    case kTextTyping: return TypingDrawRect();
    case kTextTypedOut: return {0, 0, m_pictureWidth, m_pictureHeight};
    case kTextDrawEffect: return m_drawEffect.GetDrawRect({m_pictureWidth, m_pictureHeight});
    default: return {};
  }
}

bool CTextNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible() || m_state == kTextErased) return false;
  return CombineLocalTransform(transform).IsVisible();
}

bool CTextNode::IsBusy(int type) const {
  if (CTextSurfaceNodeBase::IsBusy(type) || m_drawEffect.IsBusy(type)) return true;
  return AsksAppearance(type) && m_state == kTextTyping;
}

uint32_t CTextNode::GetRestTime(int type) const {
  const uint32_t rest = std::max(CTextSurfaceNodeBase::GetRestTime(type), m_drawEffect.GetRestTime(type));
  if (!AsksAppearance(type) || m_state != kTextTyping) return rest;
  // A negative total means the end cannot be told in advance, so the rest is the largest value.
  // Otherwise, with a total of 1200, 500 elapsed and 300 left elsewhere, the answer is 700.
  if (m_totalTime < 0) return 0xFFFFFFFFu;
  return std::max(rest, static_cast<uint32_t>(std::max(0, m_totalTime - m_elapsed)));
}

void CTextNode::UpdateActions(int ms) {
  const int32_t dt = std::max(ms, 0);
  switch (m_state) {
    case kTextTyping: {
      // Called on both sides of the clock's step, so the area is tracked as it was before and as
      // it is after.
      TrackTypingDirtyArea();
      // Added in 64 bits and capped, so a long-running clock stays at its maximum instead of
      // turning negative.
      m_elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{m_elapsed} + dt, INT32_MAX));
      FireTypingEvents();
      TrackTypingDirtyArea();
      // With a total of 1000 and 990 elapsed, a step of 16 gives 1006 and ends typing. Without a
      // known total the characters themselves decide.
      const bool ended = m_totalTime >= 0 ? m_totalTime - m_elapsed <= 0 : IsAllTyped();
      if (ended) EndTyping();
      break;
    }
    case kTextDrawEffect:
      m_elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{m_elapsed} + dt, INT32_MAX));
      m_drawEffect.UpdateAndRedrawWhenGone(*this, dt);
      break;
    default: m_elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{m_elapsed} + dt, INT32_MAX)); break;
  }
  CTextSurfaceNodeBase::UpdateActions(ms);
}

void CTextNode::EndTyping() {
  SendToRubies("TypeOut");
  // Entered before the report, so a "TypeOut" command sent in answer to it finds the state already
  // set and does not report again.
  EnterState(kTextTypedOut);
  ReportTypedOut();
}

void CTextNode::Enter(int ms) {
  SetTypingState(kTextTyping);
  CNode::Update(0);
  // Added after the update for time 0, so what falls within ms is left to the next UpdateActions.
  // A negative ms cannot take the clock below 0.
  m_elapsed = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_elapsed} + ms, 0, INT32_MAX));
  if (!m_notifyStage) return;
  if (CScriptObject* stage = GetStage()) stage->OnTextPageBegin(this);
}

void CTextNode::ReportTypedOut() {
  CScriptObject* stage = GetStage();
  if (stage == nullptr) return;
  // Logging depends on the id alone and happens even when page notices are off.
  if (!m_log.id.empty()) {
    const std::string text = WrapLogBracket(WriteMarkup(m_elements, false), m_log.bracket);
    stage->OnTextLine(m_log.id, text, m_log.voice.GetRawPath(), m_log.bracket != 1, 0);
  }
  if (!m_notifyStage) return;
  // Halfway between the end position and the text's bottom: an end at 40 and a bottom at 64 give
  // 52.
  const CIntPoint point{m_layoutEndX, m_layoutEndY + (m_textBottom - m_layoutEndY) / 2};
  stage->OnTextPageEnd(this, point, m_charCount);
}

}  // namespace kvq
