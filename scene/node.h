#pragma once

#include <array>
#include <memory>

#include "scene/action.h"
#include "scene/node_base.h"

// The plain concrete node (kind 1000) and the base of every concrete kind. It
// gives the defaults of what CNodeBase leaves open and carries six places for
// timed motions, one per kind, so that a node moves, zooms, fades, rotates,
// shows or hides and changes its tempo at once, each new motion replacing the
// previous one of its kind.
namespace kvq {

class CNode : public CNodeBase {
 public:
  CNode(double x, double y, int z);
  // The settings of the node copied; no motions.
  CNode(const CNode& other);
  ~CNode() override;

  void Start() override;
  void Stop() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void ProcessReady() override;
  // The tempo motion first with the time as given, then the children and the
  // other motions with the time scaled by the tempo.
  void Update(uint32_t elapsed) override;
  void UpdateActions(int ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void DrawSelf(CImage32& /*target*/, const CDrawTransform& /*transform*/, const CIntRect* /*clip*/) override {}
  void AddOwnDirtyArea(const CDrawTransform& /*transform*/, const CIntRect* /*clip*/) override {}
  void OnCommand(const CCommandValue& /*command*/) override {}
  void AttachAction(const CAction& action) override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;

  int GetKind() const override { return kNodeKindNode; }
  CIntSize GetSize() const override { return {}; }
  CIntRect GetRect() const override;
  CIntRect GetDrawRect() const override { return {}; }
  bool HasContent(const CDrawTransform& /*transform*/) const override { return false; }
  bool IsOpaque(const CDrawTransform& /*transform*/) const override { return false; }
  bool ContainsPoint(double /*x*/, double /*y*/, const CDrawTransform& /*transform*/, bool /*forced*/) const override {
    return false;
  }
  CSamplingInterface* GetSamplingInterface() override { return nullptr; }
  CBlendInterface* GetBlendInterface() override { return nullptr; }
  CPictureInterface* GetPictureInterface() override { return nullptr; }
  CColorInterface* GetColorInterface() override { return nullptr; }

  // The gallery screens keep the number of the item a node shows here.
  int GetItemNumber() const { return m_itemNumber; }
  void SetItemNumber(int number) { m_itemNumber = number; }

  // The motion of a kind, or null.
  const CAction* GetAction(int kind) const;

 protected:
  // The colour motion of a kind that shows a colour: a new motion replaces the old one and the
  // node redraws; a motion leaves once it has ended. A copy of a node starts without one, so
  // the place is not copied.
  class CColorMotionPlace {
   public:
    CColorMotionPlace() = default;
    CColorMotionPlace(const CColorMotionPlace&) = delete;
    CColorMotionPlace& operator=(const CColorMotionPlace&) = delete;

    // Starts a copy of the action on the node; one that has already ended leaves at once.
    void Attach(const CAction& action, CNode& node);
    // The node redraws when the motion changed the colour it shows.
    void Update(CNode& node, const CColorInterface& shown, int ms);
    void Drop(CNode& node) { node.DropAction(m_motion); }
    bool IsRunning() const { return m_motion && m_motion->IsRunning(); }
    // 0 without a motion.
    uint32_t GetRestTime() const { return m_motion ? m_motion->GetRestTime() : 0; }

   private:
    std::unique_ptr<CAction> m_motion;
  };

  // Leave notice, then deletion; the place is empty before the notice goes out.
  void DropAction(std::unique_ptr<CAction>& place);
  // Advances a kept action and drops it when it has ended.
  void AdvanceAction(std::unique_ptr<CAction>& place, uint32_t ms);
  // The tempo motion alone, with the time as given.
  void AdvanceTempoAction(uint32_t ms) { AdvanceAction(m_actions[kPlaceTempo], ms); }

 private:
  // The places in the order motions advance and leave at Finalize.
  enum Place { kPlaceMove, kPlaceZoom, kPlaceOpacity, kPlaceRotation, kPlaceShowHide, kPlaceTempo, kPlaceCount };
  static int PlaceOfKind(int kind);
  static int PlaceOfType(int type);
  // Puts a started copy in its place and lets it act for 0 ms; a motion that
  // has already ended leaves at once.
  void Install(std::unique_ptr<CAction>& place, std::unique_ptr<CAction> copy);

  std::array<std::unique_ptr<CAction>, kPlaceCount> m_actions;
  int m_itemNumber = 0;
};

}  // namespace kvq
