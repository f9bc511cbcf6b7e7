/*
 * A scene node that types its text out over time. AppendText parses a piece into elements,
 * measures and lays them out behind the earlier ones and updates the total time; Clear drops
 * everything and starts again from the base text. UpdateActions moves the clock m_elapsed on,
 * fires typing events and turns typing into typed out once the total is reached. Commands and
 * attached text actions steer the same state. Each piece is parsed with the settings of that
 * moment, so these have to be in place before text is appended.
 */
#include "text/dynamic_text_node.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/shift_jis.h"
#include "foundation/word_table.h"
#include "graphics/blend_mode.h"
#include "scene/scene_rects.h"
#include "scene/text_instructions.h"
#include "script/values/command_value.h"
#include "script/values/script_object.h"
#include "text/saturated_sum.h"
#include "text/text_node_factory.h"
#include "text/text_style.h"

namespace kvq {
namespace {

constexpr int kUndecidedRender = 4;

// The node's commands, each the typing state it sets, or for "Next" the release of the wait
// mark it waits at; every other command is ignored.
constexpr int32_t kReleaseWait = -1;
struct TypingCommand {
  const char* word;
  int32_t state;
};
constexpr TypingCommand kTypingCommands[] = {{"Erase", kDynamicTextErased},
                                             {"Typing", kDynamicTextTyping},
                                             {"TypeOut", kDynamicTextTypedOut},
                                             {"Next", kReleaseWait}};

// The font a node begins every piece of text in.
CFontState InitialFont() {
  CFontState font;
  font.size = 24;
  font.speed = 100;
  return font;
}

class CDynamicTextFactory : public CDynamicTextMaker {
 public:
  std::unique_ptr<CNodeBase> MakeDynamicText(const CDynamicTextSettings& settings,
                                             const CDynamicTextCreation& creation) const override {
    auto node = std::make_unique<CDynamicTextNode>(0, 0, creation.z, settings.width, settings.height);
    // Comes before SetSettings, whose base size, speed and interval then replace those of the
    // creation style in the font.
    ApplyCreationFont(node->GetFontState(), creation.style);
    node->SetBlend(creation.blend);
    node->SetSampling(creation.sampling ? 1 : 0);
    node->SetSettings(settings);
    node->SetScriptVersion(creation.scriptVersion);
    node->VerifyText();
    return node;
  }
  bool HasTextStyle(const std::string& name) const override { return GetTextStyleTable().Contains(name); }
};

}  // namespace

void RegisterDynamicTextNodes() {
  static const CDynamicTextFactory factory;
  SetDynamicTextMaker(&factory);
}

CDynamicTextNode::CDynamicTextNode(double x, double y, int z, int32_t width, int32_t height)
    : CTextSurfaceNodeBase(x, y, z, kBlendNormal, false), m_font(InitialFont()) {
  m_settings.width = width;
  m_settings.height = height;
}

// Of this class's own members the copy takes the settings, the starting font and the hanging
// marks. The others start at their defaults, so typing progress isn't carried over.
CDynamicTextNode::CDynamicTextNode(const CDynamicTextNode& other)
    : CTextSurfaceNodeBase(other), CEditText(other), m_settings(other.m_settings), m_font(other.m_font),
      m_hangMarks(other.m_hangMarks) {}

CDynamicTextNode::~CDynamicTextNode() = default;

std::unique_ptr<CNodeBase> CDynamicTextNode::Clone() const { return std::make_unique<CDynamicTextNode>(*this); }

// The base values also set the current font's size, speed and interval.
void CDynamicTextNode::SetSettings(const CDynamicTextSettings& settings) {
  m_settings = settings;
  SetShadowThick(settings.shadowThick);
  SetBaseSize(settings.baseSize);
  SetBaseSpeed(settings.baseSpeed);
  SetBaseInterval(settings.baseInterval);
}

void CDynamicTextNode::SetShadowThick(int32_t value) { m_settings.shadowThick = value; }

// The new size reaches m_appendFont, the font of appended text, only when Clear copies m_font
// there, while the next piece already gets baseSize through MarkupSettings. Speed and interval
// work the same way.
void CDynamicTextNode::SetBaseSize(int32_t value) {
  m_settings.baseSize = value;
  m_font.size = value;
}

void CDynamicTextNode::SetBaseSpeed(int32_t value) {
  m_settings.baseSpeed = value;
  m_font.speed = value;
}

void CDynamicTextNode::SetBaseInterval(int32_t value) {
  m_settings.baseInterval = value;
  m_font.interval = value;
}

void CDynamicTextNode::AddHangingMarks(const std::vector<std::string>& marks) {
  m_hangMarks.insert(marks.begin(), marks.end());
}

CMarkupSettings CDynamicTextNode::MarkupSettings() const {
  CMarkupSettings settings;
  settings.version = GetScriptVersion();
  CScriptObject* stage = GetStage();
  // Without a stage the scale is 1. The zoom is read anew for each piece, so a later change
  // doesn't touch pieces already parsed.
  settings.scale = stage ? stage->GetZoom() : 1.0;
  settings.shortWait = m_settings.shortWait;
  settings.longWait = m_settings.longWait;
  settings.baseSize = m_settings.baseSize;
  settings.baseSpeed = m_settings.baseSpeed;
  settings.baseInterval = m_settings.baseInterval;
  settings.basePath = m_settings.basePath;
  return settings;
}

void CDynamicTextNode::ParsePiece(const std::string& text, CFontState& font, bool closeAll) {
  // Kept in a named local because the parser holds a reference to it. The parser itself is
  // temporary; what carries over lives in m_markup and m_elements.
  const CMarkupSettings settings = MarkupSettings();
  CDynamicTextMarkup(settings, m_markup, m_elements).ParseText(text, font, closeAll);
}

int CDynamicTextNode::AppendText(const std::string& text, const std::string& label) {
  if (text.empty()) return 0;
  if (IsVisible() && m_state != kDynamicTextTyping && m_state != kDynamicTextWaiting) {
    m_state = kDynamicTextTyping;
    m_prepared = false;
    // The new piece starts typing now, however long ago the last one ended.
    const int32_t gap = m_elapsed - GetTimeUntilWait();
    // The clock keeps running after the text is typed out. With m_elapsed at 2000 and
    // GetTimeUntilWait at 500, a pause of 1500 makes the piece start at 2000 and not appear as
    // long overdue.
    if (gap != 0) m_elements.push_back(std::make_unique<CDynamicPauseElement>(gap));
  } else {
    m_prepared = false;
  }
  m_elements.push_back(std::make_unique<CDynamicSegmentStartElement>());
  const int32_t charCount = m_markup.charCount;
  m_text += text;
  // closeAll is false, so tags left open here go on into the next piece, together with the font
  // they set in m_appendFont.
  ParsePiece(text, m_appendFont, false);
  if (m_settings.renderMode == kUndecidedRender) {
    m_settings.renderMode = GetSystemConfig().IsAntiText() ? kFourByFourRender : kPlainRender;
  }
  const int32_t end = GetTotalTypingTime();
  const int32_t delay = end - GetTimeUntilWait();
  // m_segmentStart is the list size left by the last call, so the range takes in the gap pause and
  // the segment start as well as the parsed elements.
  const auto from = static_cast<size_t>(m_segmentStart);
  if (!label.empty()) {
    auto entry = std::make_unique<CDynamicLogEntryElement>();
    entry->delay = delay;
    entry->label = label;
    entry->markup = WriteMarkup(m_segmentStart, static_cast<int>(m_elements.size()), true);
    // An unlabelled piece in between breaks the chain, since m_lastLabel is set to the empty label
    // too.
    entry->sameLabel = label == m_lastLabel;
    m_elements.push_back(std::move(entry));
  }
  // Measuring comes before layout, and the segment end after both because it records where the
  // cursor stopped.
  MeasureElements(from);
  LayoutElements(from);
  auto segmentEnd = std::make_unique<CDynamicSegmentEndElement>();
  segmentEnd->delay = delay;
  segmentEnd->x = m_cursor.endX;
  // Halfway between endY and bottom: 100 and 124 give 112. The subtraction is done in 64 bits so
  // that extreme values can't overflow.
  segmentEnd->y = SaturatedSum(m_cursor.endY, (int64_t{m_cursor.bottom} - m_cursor.endY) / 2);
  segmentEnd->charCount = m_markup.charCount - charCount;
  m_elements.push_back(std::move(segmentEnd));
  if (m_settings.horizontal) {
    AlignLines(from);
  } else {
    AlignColumns(from);
  }
  PositionObjectChildren(from);
  if (HasShadow()) ComputeShadowRects(from);
  ComputeBounds();
  m_totalTime = end;
  m_segmentStart = static_cast<int32_t>(m_elements.size());
  m_lastLabel = label;
  PrepareAllGlyphs();
  return 0;
}

void CDynamicTextNode::Clear() {
  SetDirtyFlag();
  m_text.clear();
  m_hangCount = m_objectCount = m_segmentStart = m_totalTime = 0;
  m_textRight = m_textBottom = m_boxWidth = m_boxHeight = 0;
  m_markup.charCount = m_markup.waitCount = 0;
  // Drops whatever the tags of the old text did to the running font. This has to precede the
  // AppendText below, which parses with it.
  m_appendFont = m_font;
  ResetCursor();
  m_contentRect = m_drawBounds = CIntRect{};
  m_state = kDynamicTextErased;
  m_elapsed = 0;
  m_nextCount = 0;
  // These indices would point into a list that is about to be emptied; -1 stands for none.
  m_waitingIndex = m_preparedIndex = m_eventIndex = m_settledIndex = -1;
  m_prepared = false;
  m_lastLabel.clear();
  DeleteElements();
  RemoveByPath("OBJECT*");
  RemoveByPath("RUBY*");
  // Comes last, on the emptied state. If the node is visible, this sets it typing at once, as the
  // state was just erased; an empty base text leaves it erased.
  AppendText(m_settings.baseText, "");
}

// Parsing the text checks it; the elements it makes are not kept.
void CDynamicTextNode::VerifyText() {
  CFontState font = m_font;
  ParsePiece(m_text, font, true);
  Finalize();
}

// The stacks go with the elements, or a tag still open in the old text would run on into the next
// one.
void CDynamicTextNode::DeleteElements() {
  m_elements.clear();
  m_markup.fontStack.clear();
  m_markup.tagStack.clear();
  ResetTimelineTotals();
}

void CDynamicTextNode::SetTypingState(int32_t state) {
  if (state >= kDynamicTextErased && state <= kDynamicTextWaiting) SendToRuby("Erase");
  if (state == kDynamicTextTypedOut) {
    if (m_state == kDynamicTextTypedOut) return;
    // The clock jumps to the full time, so the next piece measures its gap from the end of the
    // text. The other states leave the clock alone; Enter sets it itself.
    m_elapsed = GetTotalTypingTime();
    SendToRuby("TypeOut");
  }
  m_state = state;
  SetDirtyFlag();
}

void CDynamicTextNode::SendToRuby(const char* command) { SendCommandByPath("RUBY*", CCommandValue(command)); }

// Fonts, pauses, spaces and wait marks fall to the default case and are left out, so parsing the
// result doesn't rebuild the same elements.
std::string CDynamicTextNode::WriteMarkup(int from, int to, bool keep) const {
  std::string markup;
  const int end = std::min(to, static_cast<int>(m_elements.size()));
  for (int index = std::max(from, 0); index < end; ++index) {
    const CDynamicTextElement& element = *m_elements[static_cast<size_t>(index)];
    switch (element.GetKind()) {
      case kDynamicCharacter: {
        const std::string& character = static_cast<const CDynamicCharacterElement&>(element).character;
        // The & makes ParseText take the next character as text and not as the start of a tag or
        // an escape.
        if (character == "<" || character == "&") markup += '&';
        if (keep || (character != " " && character != "\x81\x40")) markup += character;
        break;
      }
      case kDynamicLineBreak:
        if (keep) markup += "<BR>";
        break;
      case kDynamicImage:
        markup += "<IMG src=\"" +
                  ReplaceAll(static_cast<const CDynamicImageElement&>(element).path.GetRelativePath(), "\\", "/") +
                  "\">";
        break;
      case kDynamicRubyOpen:
        markup += "<RUBY text='" + static_cast<const CDynamicRubyOpenElement&>(element).text + "'>";
        break;
      case kDynamicRubyClose: markup += "</RUBY>"; break;
      case kDynamicObject:
        markup += "<OBJECT src=" + static_cast<const CDynamicObjectElement&>(element).command.ToText() + ">";
        break;
      default: break;
    }
  }
  return markup;
}

// Returns 0 on success; on -1 point is left as it was. The kind is tested before the cast because
// only placed elements have a cell.
int CDynamicTextNode::GetElementPosition(int index, CDoublePoint& point) const {
  if (index < 0 || index >= static_cast<int>(m_elements.size())) return -1;
  const CDynamicTextElement& element = *m_elements[static_cast<size_t>(index)];
  if (!CDynamicTextPlacedElement::IsPlaced(element.GetKind())) return -1;
  const CIntRect& cell = static_cast<const CDynamicTextPlacedElement&>(element).cell;
  point.x = cell.left;
  point.y = cell.top;
  return 0;
}

int CDynamicTextNode::FindNextPlacedElement(int index) const {
  const int count = static_cast<int>(m_elements.size());
  // The element at index itself is skipped, but a negative index starts at 0, so passing -1 finds
  // the first placed element.
  for (int i = index < 0 ? 0 : index + 1; i < count; ++i) {
    if (CDynamicTextPlacedElement::IsPlaced(m_elements[static_cast<size_t>(i)]->GetKind())) return i;
  }
  return -1;
}

int CDynamicTextNode::FindPreviousPlacedElement(int index) const {
  const int count = static_cast<int>(m_elements.size());
  for (int i = std::min(index, count) - 1; i >= 0; --i) {
    if (CDynamicTextPlacedElement::IsPlaced(m_elements[static_cast<size_t>(i)]->GetKind())) return i;
  }
  return -1;
}

int CDynamicTextNode::LoadResources() {
  m_resourcesLoaded = true;
  Clear();
  return 0;
}

void CDynamicTextNode::Start() {
  m_state = kDynamicTextErased;
  if (!m_resourcesLoaded) LoadResources();
  CTextSurfaceNodeBase::Start();
}

void CDynamicTextNode::Stop() {
  if (m_settings.notifyStage) {
    if (CScriptObject* stage = GetStage()) stage->OnTextNodeStop(this);
  }
  CTextSurfaceNodeBase::Stop();
}

void CDynamicTextNode::Finalize() {
  DeleteElements();
  CTextSurfaceNodeBase::Finalize();
}

void CDynamicTextNode::OnCommand(const CCommandValue& command) {
  const TypingCommand* entry = FindWordEntry(kTypingCommands, command.GetName());
  if (!entry) return;
  if (entry->state != kReleaseWait) {
    SetTypingState(entry->state);
  } else {
    ++m_nextCount;
    if (m_state != kDynamicTextWaiting || m_waitingIndex < 0) return;
    auto& mark = static_cast<CDynamicWaitMarkElement&>(*m_elements[static_cast<size_t>(m_waitingIndex)]);
    // Read before the mark is released: with GetTimeUntilWait at 800 and the clock at 2300, the
    // mark takes 1500 as its waited time. The totals are then reset before m_totalTime is taken
    // from them.
    mark.waited = SaturatedDifference(m_elapsed, GetTimeUntilWait());
    mark.released = true;
    ResetTimelineTotals();
    m_state = kDynamicTextTyping;
    m_totalTime = GetTotalTypingTime();
  }
}

std::vector<std::string> CDynamicTextNode::GetCommandWords() { return TableWords(kTypingCommands); }

void CDynamicTextNode::AttachAction(const CAction& action) {
  if (action.GetTypeId() == CTextInstruction::kTextAddTypeId) {
    const auto& add = static_cast<const CTextAddInstruction&>(action);
    AppendText(add.GetText(), add.GetId());
  } else if (action.GetTypeId() == CTextInstruction::kTextClearTypeId) {
    Clear();
  } else {
    CTextSurfaceNodeBase::AttachAction(action);
  }
}

CIntSize CDynamicTextNode::GetSize() const {
  return {SaturatedDifference(m_contentRect.right, m_contentRect.left),
          SaturatedDifference(m_contentRect.bottom, m_contentRect.top)};
}

CIntRect CDynamicTextNode::GetDrawRect() const {
  switch (m_state) {
    case kDynamicTextTyping:
    case kDynamicTextWaiting: return ComputeTypedDrawRect();
    case kDynamicTextTypedOut: return m_drawBounds;
    default: return CIntRect{};
  }
}

bool CDynamicTextNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible() || m_state == kDynamicTextErased) return false;
  return CombineLocalTransform(transform).IsVisible();
}

bool CDynamicTextNode::IsBusy(int type) const {
  if (CTextSurfaceNodeBase::IsBusy(type)) return true;
  // A node held at a wait mark isn't busy here, though GetRestTime still counts its remaining
  // time.
  return AsksAppearance(type) && m_state == kDynamicTextTyping;
}

uint32_t CDynamicTextNode::GetRestTime(int type) const {
  uint32_t rest = CTextSurfaceNodeBase::GetRestTime(type);
  if (AsksAppearance(type) && (m_state == kDynamicTextTyping || m_state == kDynamicTextWaiting)) {
    // Cut at 0 before the cast: a total of 1000 with the clock at 1200 gives -200, which would
    // become a huge unsigned rest.
    rest = std::max(rest, static_cast<uint32_t>(std::max(0, m_totalTime - m_elapsed)));
  }
  return rest;
}

bool CDynamicTextNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  return HitElement(x, y, transform, forced) != -1;
}

void CDynamicTextNode::Enter(int ms) {
  SetTypingState(kDynamicTextTyping);
  m_elapsed = ms;
}

// Dynamic text takes the text opacity only while it runs, and none where it does not propagate.
CDrawTransform CDynamicTextNode::GetChildTransform() const {
  return IsPropagating() ? WithJoinedTextAlpha(GetPlacementTransform()) : CDrawTransform();
}

CDrawTransform CDynamicTextNode::GetLocalTransform() const {
  return WithJoinedTextAlpha(CSurfaceNodeBase::GetLocalTransform());
}

// The typing clock.
void CDynamicTextNode::UpdateActions(int ms) {
  if (m_state == kDynamicTextTyping || m_state == kDynamicTextWaiting) {
    // Remembered because FireTypingEvents may change m_state. A node that was waiting when the
    // call began isn't typed out in the same call.
    const bool typing = m_state == kDynamicTextTyping;
    // Called on both sides of the clock step, so that the area typed before it and the one typed
    // after it are both marked.
    UpdateTypingDirtyRects();
    m_elapsed = SaturatedSum(m_elapsed, ms);
    FireTypingEvents();
    UpdateTypingDirtyRects();
    if (typing && m_state != kDynamicTextWaiting && m_elapsed >= m_totalTime) {
      SendToRuby("TypeOut");
      m_state = kDynamicTextTypedOut;
      SetDirtyFlag();
    }
  } else if (m_state == kDynamicTextTypedOut) {
    // The clock runs on so that AppendText can tell how long the text has stood finished.
    m_elapsed = SaturatedSum(m_elapsed, ms);
  }
  CTextSurfaceNodeBase::UpdateActions(ms);
}

bool CDynamicTextNode::HasShadow() const { return (m_settings.shadow >> 24) != 0 && m_settings.shadowThick > 0; }

bool CDynamicTextNode::ElementHasShadow(const CDynamicTextElement& element) const {
  // Characters follow the node's setting, images also need fontShape, and other kinds have no
  // shadow.
  if (element.GetKind() == kDynamicCharacter) return HasShadow();
  return element.GetKind() == kDynamicImage && HasShadow() &&
         static_cast<const CDynamicImageElement&>(element).fontShape;
}

}  // namespace kvq
