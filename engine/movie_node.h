#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "foundation/message_listener.h"
#include "scene/picture_node.h"

namespace kvq {

class CMoviePlayer;

// A movie file as a picture node (kind 1002, CreateMovie): each new video
// frame becomes the node's picture. The movie opens when the node starts,
// plays when the node is shown, pauses while the window is inactive (with
// IsAutoPause) or its menu is open, follows the BGM settings with its sound,
// and keeps scripts waiting until it ends unless it repeats. With IsPlayMovie
// off the node opens nothing, draws nothing and is never busy.
class CMovieNode : public CPictureNode, public CMessageListener {
 public:
  CMovieNode(double x, double y, int z, const CFilePath& movie, bool repeat, bool audio, int blend, bool sampling);
  // The path and flags; a new player, not opened.
  CMovieNode(const CMovieNode& other);
  ~CMovieNode() override;

  // Throws CException_Movie when the movie cannot be opened.
  void Start() override;
  void Enter(int ms) override;
  void Stop() override;
  void Finalize() override;
  void Suspend() override;
  void Resume() override;
  void UpdateActions(int ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindMovie; }

  const CImage32* GetPicture() const override;
  const CIntRect* GetSourceRect() const override { return nullptr; }
  CIntSize GetPictureSize() const override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  CMoviePlayer& GetPlayer() { return *m_player; }
  const CFilePath& GetMoviePath() const { return m_path; }
  bool IsRepeating() const { return m_loop; }
  bool IsAudioOn() const { return m_audio; }

 private:
  void Listen();
  void StopListening();
  // Brings the picture up to the movie when a new frame is due.
  void RenderFrame();
  // A non-repeating movie that still plays keeps waits and rest times.
  bool HoldsWaits(int type) const;
  void PauseForWindow();
  void ResumeForWindow();

  CFilePath m_path;
  std::unique_ptr<CMoviePlayer> m_player;
  CScriptObject* m_listenedStage = nullptr;
  bool m_opened = false;
  bool m_playing = false;
  bool m_frameChanged = false;
  bool m_pausedByWindow = false;
  int64_t m_lastFrame = -1;
  bool m_audio;
  bool m_loop;
};

// Lets CreateMovie make movie nodes.
void RegisterMovieNodes();

}  // namespace kvq
