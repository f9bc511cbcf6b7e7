#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "scene/draw_effect_slot.h"
#include "script/compiler/balloon_node_maker.h"
#include "script/values/command_value.h"
#include "text/balloon_padding_table.h"
#include "text/balloon_shape_builder.h"
#include "text/text_node.h"
#include "text/text_surface_node_base.h"

// The display node (kind 1006) of a speech balloon: an outline chosen by its
// shape, with an optional tail, filled with a body colour and finished with a
// rim effect, and its text laid out inside as the child "Text". It sizes
// itself to the text, or fits the text into a given size, and renders its
// picture once when it starts.
namespace kvq {

class CBalloonNode : public CTextSurfaceNodeBase {
 public:
  // A negative width or height is an internal error.
  explicit CBalloonNode(const BalloonSettings& settings);
  // Every setting and the text template; not laid out, not rendered, no draw
  // effect, and a generator not yet seeded.
  CBalloonNode(const CBalloonNode& other);
  ~CBalloonNode() override;

  // The text that layout clones into the child "Text"; the creator sets its fonts and typing.
  CTextNode& GetTextNode() { return m_textTemplate; }
  void SetAutoSize(bool width, bool height);
  void SetPadding(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetFitText(bool on) { m_fitText = on; }

  const BalloonSettings& GetSettings() const { return m_settings; }
  bool IsAutoWidth() const { return m_autoWidth; }
  bool IsAutoHeight() const { return m_autoHeight; }
  // SetPadding's values.
  const BalloonPadding& GetPadding() const { return m_padding; }
  // 1 to 92 after layout (0 before).
  int32_t GetShapeCode() const { return m_shapeCode; }
  int32_t GetSeed() const { return m_seed; }
  const CImage32& GetPicture() const { return m_picture; }
  // The child "Text" when it is a text node.
  CTextNode* FindTextChild() const;

  // Shape code, seed, the text child and the size.
  void Layout();
  // The outline and the picture, once until Finalize.
  void Render();

  int LoadResources() override;
  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void AttachAction(const CAction& action) override;
  int GetKind() const override { return kNodeKindBalloon; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void Enter(int ms) override;
  void EnterDone(int ms) override;
  void ExitDone() override;
  void UpdateActions(int ms) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;

 protected:
  // The hidden text child shows and starts typing, with the time already past.
  void ShowText(int ms);

 private:
  // How the text area relates to the outline, 1 to 5.
  int32_t ShapeClass() const;
  void SizeForText(int32_t tw, int32_t th, int32_t& textX, int32_t& textY);
  void TextAreaForSize(int32_t w, int32_t h, int32_t& aw, int32_t& ah);
  CTextNode& AddTextChild();

  BalloonSettings m_settings;
  bool m_autoWidth = false;
  bool m_autoHeight = false;
  bool m_fitText = false;
  CTextNode m_textTemplate;
  BalloonPadding m_padding;  // SetPadding's four values

  bool m_laidOut = false;
  bool m_rendered = false;
  int32_t m_shapeCode = 0;
  int32_t m_seed = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  CImage32 m_picture;
  BalloonShape m_shape;
  CMersenneTwister m_random;
  CDrawEffectSlot m_drawEffect;
};

}  // namespace kvq
