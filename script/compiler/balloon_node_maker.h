#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/compiler/text_node_maker.h"
#include "script/values/command_value.h"

namespace kvq {

class CNodeBase;

enum BalloonTextPlacement : int32_t { kBalloonTextBefore = 1, kBalloonTextAfter = 2, kBalloonTextNone = 3 };

// What a balloon is made with.
struct BalloonSettings {
  int32_t z = 0;
  int32_t width = 0;  // requested; never negative
  int32_t height = 0;
  CCommandValue shape{"PolyRect"};  // the name and the outline's parameters
  bool tail = false;
  int32_t tailAngle = 0;  // degrees, 0 right, 90 up
  std::string text;
  int32_t rimEffect = 3;  // 1 None, 2 Vivide, 3 Fade, 4 Shadow
  uint32_t bodyColor = 0xF5FFFFFF;
  uint32_t rimColor = 0xFF000000;
  int32_t blend = 1;
  bool sampling = false;
  int32_t textPlacement = kBalloonTextAfter;
  bool seedGiven = false;
  int32_t seed = 0;
};

// The words of the balloon's settings; 0 for any other word.
int32_t BalloonEffectFromName(const std::string& word);
int32_t BalloonTextPlacementFromName(const std::string& word);

// What CreateBalloon passes to its node: the balloon, its sizing and padding, and the text inside.
struct CBalloonCreation {
  BalloonSettings balloon;
  bool autoWidth = true;
  bool autoHeight = true;
  int32_t paddingLeft = 0;
  int32_t paddingTop = 0;
  int32_t paddingRight = 0;
  int32_t paddingBottom = 0;
  CTextCreation text;
};

// Makes the balloons of CreateBalloon; the text subsystem provides it, so that the compiler
// never depends on the node, its shapes or its text.
class CBalloonNodeMaker {
 public:
  virtual ~CBalloonNodeMaker() = default;
  virtual bool IsBalloonShape(const std::string& name) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeBalloonNode(const CBalloonCreation& creation) const = 0;
  // Parses the markup of the balloon's text once, so that a fault of a constant text ends the
  // program when the script compiles.
  virtual void CheckMarkup(CNodeBase& node) const = 0;
};

// Without a maker CreateBalloon checks its arguments (all but the shape and the style) and makes
// a plain node.
void SetBalloonNodeMaker(const CBalloonNodeMaker* maker);
const CBalloonNodeMaker* GetBalloonNodeMaker();

}  // namespace kvq
