#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/file_path.h"
#include "scene/picture_node.h"

// A picture node that plays an action of an animation definition frame by
// frame (kind 3020): each frame is a picture of the definition placed by its
// anchor, mirrored as the frame says. A command named like an action of the
// definition starts that action from its first frame.
namespace kvq {

class CAnimationDefinition;
struct CAnimationAction;
struct CAnimationImage;

class CSequenceAnimationNode : public CPictureNode {
 public:
  // keep: the frames' pictures stay in the picture cache after their last use.
  CSequenceAnimationNode(double x, double y, int z, const CFilePath& definition, bool keep, int blend, bool sampling);
  // The settings; the copy plays from the start once started.
  CSequenceAnimationNode(const CSequenceAnimationNode& other);
  ~CSequenceAnimationNode() override;

  void Start() override;
  void Finalize() override;
  void Suspend() override;
  void Resume() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void Update(uint32_t elapsed) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void OnCommand(const CCommandValue& command) override;
  int GetKind() const override { return kNodeKindSequenceAnimation; }
  CIntSize GetSize() const override { return {}; }
  CIntRect GetDrawRect() const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;

  const CImage32* GetPicture() const override { return m_picture; }
  const CIntRect* GetSourceRect() const override { return nullptr; }
  CIntSize GetPictureSize() const override;

  const std::string& GetActionName() const { return m_actionName; }
  bool HasEnded() const { return m_ended; }
  int32_t GetShownIndex() const { return m_shownIndex; }

 protected:
  // How the node that plays "Main" at its own rate differs.
  struct OwnRate {
    double interval;
    bool loop;
  };
  void SetOwnRate(const OwnRate& rate) { m_ownRate = rate; }

 private:
  // The interval and repeat flag that play the action.
  double Interval(const CAnimationAction& action) const;
  bool Repeats(const CAnimationAction& action) const;
  const CAnimationAction* CurrentAction() const;
  // Shows the frame of the elapsed time.
  void UpdateFrame();
  void ShowBlank();
  void ShowImage(const CAnimationImage* image, bool flipH, bool flipV);
  void ReleasePicture();
  void ReleaseDefinition();
  // The anchor moved by the frame's flips.
  CDoublePoint PlacedAnchor() const;
  // Its whole playing time in ms: frames x interval, truncated.
  uint32_t PlayingTime(const CAnimationAction& action) const;

  CFilePath m_path;
  bool m_keep;
  const CAnimationDefinition* m_definition = nullptr;
  std::string m_actionName = "Main";
  bool m_ended = false;
  uint32_t m_elapsed = 0;
  std::string m_shownAction;
  int32_t m_shownIndex = -1;
  const CAnimationImage* m_image = nullptr;
  bool m_frameFlipH = false;
  bool m_frameFlipV = false;
  CImage32* m_picture = nullptr;
  // Set: "Main" only, at this rate, without the frames' flips, deaf to commands.
  std::optional<OwnRate> m_ownRate;
};

// The sequence node that always plays "Main" with its own interval and loop
// flag instead of the definition's, and ignores the frames' flips and all
// commands.
class CSequenceAnimationExNode : public CSequenceAnimationNode {
 public:
  CSequenceAnimationExNode(double x, double y, int z, const CFilePath& definition, double interval, bool loop,
                           bool keep, int blend, bool sampling);
  std::unique_ptr<CNodeBase> Clone() const override;
};

}  // namespace kvq
