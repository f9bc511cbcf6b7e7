#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"

// The settings of a dynamic text node (kind 3002) that its creators give,
// and the maker through which the layers below the text nodes make one.
namespace kvq {

class CNodeBase;

inline constexpr int32_t kPlainRender = 1;
inline constexpr int32_t kFourByFourRender = 3;

struct CDynamicTextSettings {
  int32_t width = 0;  // 0: automatic
  int32_t height = 0;
  int32_t charSpace = 0;
  int32_t lineSpace = 10;
  int32_t lineMin = 16;
  std::string basePath;  // IMG and SOUND names are joined to it
  int32_t renderMode = 4;  // 1 plain (kPlainRender), 2 and 3 (kFourByFourRender) supersampled; 4: the first append decides
  bool horizontal = true;
  int32_t vAlign = 3;  // 1 Top, 2 Middle, 3 BaseLine, 4 Bottom, 5 JustFit
  int32_t hAlign = 1;  // 1 Left, 2 Center, 3 BaseLine, 4 Right, 5 JustFit
  bool fixedWidth = true;
  int32_t startDelay = 0;
  int32_t shortWait = 100;
  int32_t longWait = 500;
  int32_t baseSize = 16;
  int32_t baseSpeed = 200;
  int32_t baseInterval = 100;
  int32_t rubySize = 8;
  int32_t rubyOffset = 0;
  std::string rubyFace = "G";
  CFilePath sourcePath;  // OBJECT elements make their class nodes from this script
  uint32_t shadow = 0;
  int32_t shadowThick = 8;
  int32_t shadowBlend = 1;  // 0: the node's own blend mode
  std::string baseText;  // appended after every clear
  int32_t indentHead = 0;
  int32_t indentNext = 0;
  bool hangEnabled = false;
  bool notifyStage = true;
};

// What a creation command gives besides the settings.
struct CDynamicTextCreation {
  int z = 0;
  int blend = 1;
  bool sampling = false;
  std::string style;  // a text style applied to the font first, when not empty
  int32_t scriptVersion = 0;
};

class CDynamicTextMaker {
 public:
  virtual ~CDynamicTextMaker() = default;
  // The node with the settings; its font is the style's, with the base size,
  // speed and interval, typing effect 1.
  virtual std::unique_ptr<CNodeBase> MakeDynamicText(const CDynamicTextSettings& settings,
                                                     const CDynamicTextCreation& creation) const = 0;
  virtual bool HasTextStyle(const std::string& name) const = 0;
};

// The text nodes register their maker when the engine starts; without one,
// makers answer a plain node.
void SetDynamicTextMaker(const CDynamicTextMaker* maker);
const CDynamicTextMaker* GetDynamicTextMaker();

}  // namespace kvq
