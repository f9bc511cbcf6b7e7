#pragma once

#include <cstdint>
#include <memory>

// A timed change of one property of a display node. A node keeps at most one
// action of each kind, replaces it when a new one of that kind arrives,
// advances it every frame and drops it when it has ended; whenever an action
// leaves a node the node's stage hears the action's group, which is how
// waits learn that motions have ended. The motions derive from this base
// beside it (move, curve, homing, rotation, opacity, scale, tempo, colour,
// show and hide); the script compiler wraps them as instructions.
namespace kvq {

class CNodeBase;

// Which place of a node takes the action.
enum ActionKind : int {
  kActionInstant = 2,  // applied at once, never kept
  kActionDrawEffect = 3,
  kActionOpacity = 4,
  kActionZoom = 5,
  kActionMove = 6,
  kActionRotation = 7,
  kActionShowHide = 8,
  kActionColor = 9,
  kActionTempo = 10,
  kActionInstructionLike = 11,  // FlipDirection, SetSource, SetChip
  kAction3DMove = 12,
  kAction3DRotation = 13,
  kAction3DZoom = 14,
  kActionSubStage = 15,  // the actions the game's screens give to sub-stages
};

// What waits and the busy and rest-time queries name; 1 means any group.
enum ActionGroup : int {
  kGroupAny = 1,
  kGroupMove = 2,
  kGroupZoom = 3,
  kGroupRotation = 4,
  kGroupOpacity = 5,
  kGroupAppearance = 6,  // show and hide effects, colour motions, draw effects
  kGroupTempo = 7,
};

// Whether a query of this group also asks about the appearance actions.
inline bool AsksAppearance(int type) { return type == kGroupAny || type == kGroupAppearance; }

// The rest time of an action that has no end.
constexpr uint32_t kEndlessRestTime = 0xFFFFFFFFu;

class CAction {
 public:
  virtual ~CAction() = default;
  CAction& operator=(const CAction&) = delete;

  // A new copy; an action built by a command is a template that is only ever copied.
  virtual std::unique_ptr<CAction> Clone() const = 0;
  virtual int GetKind() const = 0;
  virtual int GetTypeId() const = 0;
  virtual int GetGroup() const = 0;
  // Tells the node's stage that an action of this group has ended.
  virtual void Detach(CNodeBase& node);

  // Called once when a node takes the action. Only the show and hide effects
  // answer false: the effect does not apply and the node keeps what it has.
  virtual bool Start(CNodeBase& /*node*/) { return true; }
  virtual void Update(CNodeBase& /*node*/, uint32_t /*ms*/) {}
  virtual bool IsRunning() const { return false; }
  // Milliseconds left; kEndlessRestTime for an action without end.
  virtual uint32_t GetRestTime() const { return 0; }
  // What an instant action does to the node.
  virtual void Apply(CNodeBase& /*node*/) const {}

 protected:
  CAction() = default;
  CAction(const CAction&) = default;
};

}  // namespace kvq
