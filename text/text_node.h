#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/point.h"
#include "graphics/image32.h"
#include "scene/draw_effect_slot.h"
#include "script/compiler/text_node_maker.h"
#include "text/font_state.h"
#include "text/text_element.h"
#include "text/text_layout.h"
#include "text/text_markup.h"
#include "text/text_surface_node_base.h"

// The display node (kind 1005) of one piece of rich text: its markup is
// parsed into elements, laid out into lines or vertical columns, rendered
// into one text picture a character at a time, and shown erased, typing
// (characters appear one after another, each with its appearance effect and
// typing sound), typed out, or through a draw effect. When typing ends the
// node tells its stage.
namespace kvq {

enum TextTypingState : int32_t { kTextErased = 1, kTextTyping = 2, kTextTypedOut = 3, kTextDrawEffect = 4 };

class CTextNode : public CTextSurfaceNodeBase {
 public:
  // Width and height are the box, 0 for "Auto". The node starts typing and
  // builds itself when it starts.
  CTextNode(double x, double y, int z, int32_t width, int32_t height, const std::string& markup);
  // Every setting; no elements, picture or draw effect, typing, not built.
  CTextNode(const CTextNode& other);
  ~CTextNode() override;

  // -- Settings ------------------------------------------------------------
  void SetText(const std::string& markup);
  const std::string& GetText() const { return m_markup; }
  void SetHorizontal(bool horizontal) { m_layout.horizontal = horizontal; }
  bool IsHorizontal() const { return m_layout.horizontal; }
  // Whether lines break at the box width (columns at the box height).
  void SetFixedWidth(bool wrap) { m_layout.wrap = wrap; }
  bool IsFixedWidth() const { return m_layout.wrap; }
  void SetBoxSize(int32_t width, int32_t height);
  int32_t GetBoxWidth() const { return m_layout.boxWidth; }
  int32_t GetBoxHeight() const { return m_layout.boxHeight; }
  void SetLineSpace(int32_t pixels) { m_layout.lineSpace = pixels; }
  void SetLineMin(int32_t pixels) { m_layout.lineMin = pixels; }
  void SetCharSpace(int32_t pixels) { m_layout.charSpace = pixels; }
  // 1 Top/Left, 2 Middle/Center, 3 BaseLine, 4 Bottom/Right, 5 JustFit.
  void SetVAlign(int32_t align) { m_layout.vAlign = align; }
  void SetHAlign(int32_t align) { m_layout.hAlign = align; }
  // 1 direct, 2 and 3 supersampled, 4 decided by the configuration at the build.
  void SetAntiAliasMode(int32_t mode) { m_renderMode = mode; }
  int32_t GetAntiAliasMode() const { return m_renderMode; }
  // Sizes, speeds and intervals below 0 count as 0.
  void SetFontSize(float size);
  void SetTypeInterval(int32_t interval);
  void SetTypeSpeed(int32_t speed);
  void SetTypeEffect(int32_t effect) { m_typing.baseFont.effect = effect; }
  void SetStartDelay(int32_t delay);
  // Each also sets the starting font size, speed or interval.
  void SetBaseSize(int32_t size);
  void SetBaseSpeed(int32_t speed);
  void SetBaseInterval(int32_t interval);
  void SetShortWait(int32_t ms);
  void SetLongWait(int32_t ms);
  void SetRubySize(int32_t size) { m_layout.rubySize = size; }
  void SetRubyOffset(int32_t offset) { m_layout.rubyOffset = offset; }
  void SetIndentHead(int32_t pixels) { m_layout.indentHead = pixels; }
  void SetIndentNext(int32_t pixels) { m_layout.indentNext = pixels; }
  // The logging settings: id, voice, bracket (1 None to 8 DQuote), and the voice's
  // flow, volume, pan and frequency, which the node only keeps.
  void SetVoice(const std::string& id, const CFilePath& voice, int32_t bracket, bool repeats, float volume, float pan,
                float frequency);
  void SetBasePath(const std::string& path) { m_typing.basePath = path; }
  const std::string& GetBasePath() const { return m_typing.basePath; }
  void SetNotifyStage(bool notify) { m_notifyStage = notify; }
  void SetTimeScale(double scale) { m_timeScale = scale; }
  // The font state the text starts with, for styles to write into.
  CFontState& GetFontState() { return m_typing.baseFont; }
  const CFontState& GetFontState() const { return m_typing.baseFont; }

  // -- Building ------------------------------------------------------------
  // Parses the markup once so that its faults are reported now, then discards
  // what the parse built; the node builds when it starts.
  void ParseAndRefresh();
  // Parses the markup into elements as a build does (the character count follows), leaving the
  // build as it is.
  void ParseInto(CTextElementList& elements);
  // Parses, times and lays the text out, and makes the text picture.
  void Rebuild();
  bool IsBuilt() const { return m_built; }
  // The laid-out text without the box (after a build).
  CIntSize GetContentSize() const { return {m_contentWidth, m_contentHeight}; }
  // Where a click-wait mark belongs after the last character (after a build).
  CIntPoint GetEndPoint() const { return {m_layoutEndX, m_layoutEndY}; }
  int32_t GetCharCount() const { return m_charCount; }
  // -1 before the first build.
  int32_t GetTotalTypingTime() const { return m_totalTime; }
  int32_t GetTypingState() const { return m_state; }
  int32_t GetElapsed() const { return m_elapsed; }
  const CTextElementList& GetElements() const { return m_elements; }
  const CImage32& GetTextPicture() const { return m_picture; }
  void SetTypingState(int32_t state);

  // -- Node operations -----------------------------------------------------
  int LoadResources() override;
  void Start() override;
  void Stop() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void OnCommand(const CCommandValue& command) override;
  // The words OnCommand acts on.
  static std::vector<std::string> GetCommandWords();
  void AttachAction(const CAction& action) override;
  int GetKind() const override { return kNodeKindText; }
  CIntSize GetSize() const override { return {m_pictureWidth, m_pictureHeight}; }
  CIntRect GetDrawRect() const override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  void CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) override;
  void TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform, const CIntRect* clip) override;
  void CommitDirtyRects() override;
  void UpdateActions(int ms) override;
  void Enter(int ms) override;

 private:
  CTextLayoutSettings LayoutSettings() const;
  double ParseScale() const;
  void MakeRubyChildren(const CTextLayout& layout);
  void MakePicture();
  void DestroyBuild();
  void RemoveRubyChildren();
  // The state starts over: its clock at 0, nothing fired or settled yet, and a redraw.
  void EnterState(int32_t state);
  void EndTyping();
  void ReportTypedOut();
  void SendToRubies(const char* command);

  // Typing, drawing and hits (text_node_typing.cpp).
  bool IsAllTyped() const;
  void FireTypingEvents();
  void FireElement(const CTextElement& element, const CFontState& font, int32_t t);
  void TrackTypingDirtyArea();
  // The glyph transform of a shown character or picture at t ms: through its
  // place and, while it moves, its effect; answers the effect's remaining time.
  int32_t GlyphTransform(const CTextCell& cell, const CFontState& font, int32_t t, CDrawTransform& glyph) const;
  void RenderElement(const CTextElement& element, const CFontState& font);
  void RenderTyped();
  void RenderAll();
  void DrawTyping(CImage32& target, const CDrawTransform& transform, const CIntRect* clip);
  CIntRect TypingDrawRect() const;
  bool TypedOutHit(double x, double y, const CDrawTransform& combined, bool forced) const;
  bool TypingHit(double x, double y, const CDrawTransform& combined, bool forced) const;
  bool CellHit(const CTextCell& cell, double px, double py, double opacity, bool forced) const;
  bool PictureAlphaHit(double px, double py, double opacity) const;
  uint32_t EffectSeed() const;

  // Settings
  std::string m_markup;
  CTextLayoutSettings m_layout;  // its version is the script's, at each build
  CTextMarkupSettings m_typing;  // its version and scale are taken at each parse
  int32_t m_renderMode = 4;
  double m_timeScale = 1.0;
  bool m_notifyStage = true;
  CTextLogVoice m_log;

  // Working data, rebuilt from the settings
  int32_t m_charCount = 0;
  int32_t m_layoutEndX = 0;
  int32_t m_layoutEndY = 0;
  int32_t m_textBottom = 0;
  CTextElementList m_elements;
  int32_t m_totalTime = -1;
  CImage32 m_picture;
  int32_t m_contentWidth = 0;
  int32_t m_contentHeight = 0;
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
  bool m_allRendered = false;
  int64_t m_lastRendered = -1;
  int64_t m_lastFired = -1;
  int32_t m_state = kTextTyping;
  int32_t m_elapsed = 0;
  bool m_built = false;
  int64_t m_lastSettled = -1;
  CIntRect m_pendingRect;
  CIntRect m_previousTextRect;
  CDrawEffectSlot m_drawEffect;
};

}  // namespace kvq
