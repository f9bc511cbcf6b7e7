#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/int_rect.h"
#include "scene/dynamic_text_maker.h"
#include "scene/edit_text.h"
#include "text/dynamic_text_element.h"
#include "text/dynamic_text_markup.h"
#include "text/font_state.h"
#include "text/text_surface_node_base.h"

// The dynamic text node (kind 3002): rich text that scripts append piece by
// piece and that is typed out character by character. Each piece of markup
// becomes a run of elements in one list; layout places the new run in lines
// or columns; the typing timeline gives each element its start, reveals
// characters with their effects, waits at W marks and reports finished
// pieces to the stage.
namespace kvq {

enum DynamicTextState : int32_t {
  kDynamicTextNew = 0,
  kDynamicTextErased = 1,
  kDynamicTextTyping = 2,
  kDynamicTextWaiting = 3,
  kDynamicTextTypedOut = 4,
};

// Where layout puts the next element.
struct CTextLayoutCursor {
  int32_t x = 0;
  int32_t y = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t lineThickness = 0;
  int32_t lineCount = 1;
  int32_t rubyCount = 0;
  int32_t rubyChars = 0;
  int32_t rubyStartX = 0;
  int32_t rubyStartY = 0;
  int32_t rubyEndX = 0;
  int32_t rubyEndY = 0;
  int32_t rubyTime = 0;
  std::string rubyName;
  bool inRuby = false;
  bool rubyBroken = false;
  std::string rubyText;
  int32_t endX = 0;
  int32_t endY = 0;
};

class CDynamicTextNode : public CTextSurfaceNodeBase, public CEditText {
 public:
  // A blurred shadow spreads at most this far: its pictures grow with the
  // square of the spread and its passes with the spread.

  CDynamicTextNode(double x, double y, int z, int32_t width, int32_t height);
  // Settings, font and hanging marks; no text.
  CDynamicTextNode(const CDynamicTextNode& other);
  ~CDynamicTextNode() override;

  // Settings.
  const CDynamicTextSettings& GetSettings() const { return m_settings; }
  void SetSettings(const CDynamicTextSettings& settings);
  void SetHorizontal(bool on) { m_settings.horizontal = on; }
  void SetFixedWidth(bool on) { m_settings.fixedWidth = on; }
  void SetLineSpace(int32_t value) { m_settings.lineSpace = value; }
  void SetLineMin(int32_t value) { m_settings.lineMin = value; }
  void SetVAlign(int32_t value) { m_settings.vAlign = value; }
  void SetHAlign(int32_t value) { m_settings.hAlign = value; }
  void SetCharSpace(int32_t value) { m_settings.charSpace = value; }
  void SetShadow(uint32_t color) { m_settings.shadow = color; }
  void SetShadowThick(int32_t value);
  void SetShadowBlend(int32_t value) { m_settings.shadowBlend = value; }
  void SetStartDelay(int32_t value) { m_settings.startDelay = value; }
  void SetShortWait(int32_t value) { m_settings.shortWait = value; }
  void SetLongWait(int32_t value) { m_settings.longWait = value; }
  void SetSourcePath(const CFilePath& path) { m_settings.sourcePath = path; }
  void SetRubySize(int32_t value) { m_settings.rubySize = value; }
  void SetRubyOffset(int32_t value) { m_settings.rubyOffset = value; }
  void SetIndentHead(int32_t value) { m_settings.indentHead = value; }
  void SetIndentNext(int32_t value) { m_settings.indentNext = value; }
  void SetHangingMarksEnabled(bool on) { m_settings.hangEnabled = on; }
  void SetStageNotify(bool on) { m_settings.notifyStage = on; }
  void SetBasePath(const std::string& path) { m_settings.basePath = path; }
  void SetRubyFace(const std::string& face) { m_settings.rubyFace = face; }
  void SetBase(const std::string& markup) override { m_settings.baseText = markup; }
  void SetBaseSize(int32_t value);
  void SetBaseSpeed(int32_t value);
  void SetBaseInterval(int32_t value);
  void SetFontState(const CFontState& font) { m_font = font; }
  void SetFace(const std::string& face) { m_font.face = face; }
  void SetFontSize(double size) { m_font.size = static_cast<int32_t>(size); }
  void SetTypeInterval(int32_t value) override { m_font.interval = value; }
  void SetTypeSpeed(int32_t value) { m_font.speed = value; }
  void SetTypeEffect(int32_t value) { m_font.effect = value; }
  CFontState& GetFontState() { return m_font; }
  int GetFontHeight() const override { return m_font.size; }
  void AddHangingMarks(const std::vector<std::string>& marks);

  // Text.
  int AppendText(const std::string& text, const std::string& label) override;
  void AppendLineBreak() { AppendText("<BR>", ""); }
  void Clear();
  void VerifyText();
  void SetTypingState(int32_t state);
  void TypeOut() { SetTypingState(kDynamicTextTypedOut); }
  std::string WriteMarkup(int from, int to, bool keep) const;

  // Element queries of the edit control.
  int GetElementPosition(int index, CDoublePoint& point) const override;
  int FindNextPlacedElement(int index) const override;
  int FindPreviousPlacedElement(int index) const override;
  int HitElement(double x, double y, const CDrawTransform& transform, bool forced) const override;

  // What tests and the edit read.
  int32_t GetState() const { return m_state; }
  int32_t GetElapsed() const { return m_elapsed; }
  int32_t GetTotalTime() const { return m_totalTime; }
  const std::string& GetText() const { return m_text; }
  const CDynamicTextElementList& GetElements() const { return m_elements; }
  const CTextLayoutCursor& GetCursor() const { return m_cursor; }
  int32_t GetNextCount() const { return m_nextCount; }
  int32_t GetWaitingIndex() const { return m_waitingIndex; }

  // Node operations.
  int LoadResources() override;
  void Start() override;
  void Stop() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void OnCommand(const CCommandValue& command) override;
  // The words OnCommand acts on.
  static std::vector<std::string> GetCommandWords();
  void AttachAction(const CAction& action) override;
  int GetKind() const override { return kNodeKindDynamicText; }
  CIntSize GetSize() const override;
  CIntRect GetRect() const override { return m_contentRect; }
  CIntRect GetDrawRect() const override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsOpaque(const CDrawTransform&) const override { return false; }
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) override;
  void TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform, const CIntRect* clip) override;
  void CommitDirtyRects() override;
  void Enter(int ms) override;
  CDrawTransform GetChildTransform() const override;
  CDrawTransform GetLocalTransform() const override;
  void UpdateActions(int ms) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;

  // Typing.
  int32_t GetTimeUntilWait() const;
  int32_t GetTotalTypingTime() const;
  // Changes the transform for a character t ms after its start; answers the
  // effect's remaining time.
  int32_t ApplyTypeEffect(int32_t effect, int32_t duration, int32_t t, CDrawTransform& transform,
                          const CIntRect& rect, const CFontState& font) const;

 private:
  // One step of a timeline walk: the element, its index, the budget b (the
  // time since it started) and the governing font. Answers false to stop.
  using TimelineVisit = std::function<bool(int, CDynamicTextElement&, int32_t, const CFontState&)>;
  // True when the walk passed every element.
  bool WalkTimeline(const TimelineVisit& visit) const;
  static int32_t ElementTime(const CDynamicTextElement& element, const CFontState& font);
  // The sums of the timeline so far, carried on as elements are appended so
  // that appending stays linear in the length of the text.
  struct CTimelineTotals {
    size_t next = 0;  // the first element not summed
    int32_t sum = 0;
    int32_t tail = 0;
    const CFontState* font = nullptr;
    bool blocked = false;  // stopped at an unreleased W mark
  };
  void UpdateTimelineTotals() const;
  void ResetTimelineTotals() const { m_totals = CTimelineTotals{}; }
  // The font that governs the element at index.
  const CFontState& GoverningFont(size_t index) const;

  CMarkupSettings MarkupSettings() const;
  void ParsePiece(const std::string& text, CFontState& font, bool closeAll);
  void DeleteElements();
  bool HasShadow() const;
  bool ElementHasShadow(const CDynamicTextElement& element) const;
  void SendToRuby(const char* command);

  // Layout.
  void ResetCursor();
  void MeasureElements(size_t from);
  void MeasureImage(CDynamicImageElement& element, const CFontState& font);
  void MeasureObject(CDynamicObjectElement& element);
  void LayoutElements(size_t from);
  void PlaceElement(CDynamicTextPlacedElement& element, int32_t kind, const CFontState& font);
  void WrapIfNeeded(const CDynamicTextPlacedElement& element, int32_t kind);
  void NewLine(bool continuation);
  void OpenRuby(CDynamicRubyOpenElement& element);
  void CloseRuby(const CFontState& font);
  void AlignLines(size_t from);
  void AlignLine(int32_t top, int32_t height, int32_t ascent, size_t from, size_t to);
  void AlignColumns(size_t from);
  void AlignColumn(int32_t left, int32_t width, size_t from, size_t to);
  void MoveAlong(size_t from, size_t to, int32_t shift);
  void JustFit(size_t from, size_t to, int32_t free);
  void PositionObjectChildren(size_t from);
  void ComputeShadowRects(size_t from);
  void ComputeBounds();

  // Glyph pictures and drawing.
  void RenderGlyph(CDynamicCharacterElement& element, const CFontState& font) const;
  void PrepareImage(CDynamicImageElement& element, const CFontState& font) const;
  void MakeBlurredShadow(CDynamicTextPlacedElement& element, const CImage32& picture) const;
  void PrepareElement(CDynamicTextElement& element, const CFontState& font) const;
  void PrepareAllGlyphs();
  void PrepareTypedGlyphs();
  void DrawElements(CImage32& target, const CDrawTransform& transform, const CIntRect* clip, bool typed,
                    bool shadows);
  int HitAllElements(double x, double y, const CDrawTransform& transform, bool forced) const;
  int HitTypedElements(double x, double y, const CDrawTransform& transform, bool forced) const;
  CIntRect ComputeTypedDrawRect() const;
  void UpdateTypingDirtyRects();
  void FireTypingEvents();
  void FireElementEvent(int index, CDynamicTextElement& element, int32_t b, const CFontState& font);
  void PlayTypingSound(const CFilePath& sound) const;

  CDynamicTextSettings m_settings;
  CFontState m_font;
  std::set<std::string> m_hangMarks;
  std::string m_text;
  CDynamicTextElementList m_elements;
  int32_t m_hangCount = 0;
  int32_t m_objectCount = 0;
  int32_t m_segmentStart = 0;
  int32_t m_totalTime = 0;
  int32_t m_textRight = 0;
  int32_t m_textBottom = 0;
  int32_t m_boxWidth = 0;
  int32_t m_boxHeight = 0;
  CFontState m_appendFont;
  CDynamicMarkupState m_markup;
  CIntRect m_contentRect{};
  CIntRect m_drawBounds{};
  CTextLayoutCursor m_cursor;
  int32_t m_state = kDynamicTextNew;
  int32_t m_elapsed = 0;
  int32_t m_nextCount = 0;
  int32_t m_waitingIndex = -1;
  int32_t m_preparedIndex = -1;
  int32_t m_eventIndex = -1;
  int32_t m_settledIndex = -1;
  bool m_prepared = false;
  bool m_resourcesLoaded = false;
  CIntRect m_pendingDirty{};
  CIntRect m_previousDirty{};
  std::string m_lastLabel;
  mutable CTimelineTotals m_totals;
};

// Makes the nodes of the creation commands and the edit's text.
void RegisterDynamicTextNodes();

}  // namespace kvq
