#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "scene3d/picture_node3d.h"

// Plays the action "Main" of an animation definition file on a flat
// rectangle, one frame picture at a time, each placed so that its anchor
// point lies on the node's origin. Time counts only while the node shows.
namespace kvq {

class CAnimationDefinition;

class CAnimation3D : public CPictureNode3D {
 public:
  // An interval of 0 plays one frame a millisecond. The interval divides the
  // playing time as an unsigned number, so a negative one stays on frame 0.
  CAnimation3D(const CFilePath& definition, int32_t interval, bool loop, int32_t renderMode, int32_t blendMode);
  // The settings; never the definition or the playing state.
  CAnimation3D(const CAnimation3D& other);
  ~CAnimation3D() override;

  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CAnimation3D>(*this); }
  void Update(uint32_t elapsed) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  int GetKind() const override { return kNodeKindAnimation3D; }
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override;

  void SetSilent(bool silent) { m_silent = silent; }
  bool IsSilent() const { return m_silent; }
  int32_t GetInterval() const { return m_interval; }
  int32_t GetCurrentFrame() const { return m_currentFrame; }
  bool IsFinished() const { return m_finished; }

 private:
  void ReleaseDefinition();
  void AdvanceFrame();
  void ShowFrame(size_t index);
  // The frames of "Main", or 0 when there is none.
  size_t CountFrames() const;
  // Whether the wait types 1 and 6 wait for the playing.
  bool WaitsForPlaying(int type) const;

  CFilePath m_definitionPath;
  int32_t m_interval;
  bool m_loop;
  bool m_silent = false;
  const CAnimationDefinition* m_definition = nullptr;
  uint32_t m_elapsed = 0;
  int32_t m_currentFrame = -1;
  bool m_finished = false;
};

}  // namespace kvq
