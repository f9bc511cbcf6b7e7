// CreateBalloon: a speech balloon with the text inside it. Its words are checked before the
// check-only test, in the order the command has always checked them, so constant bad words are
// refused even when another argument is a variable; the node comes from the text subsystem's
// maker.
#include <memory>
#include <string>
#include <vector>

#include "scene/origin_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/balloon_node_maker.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/text_creation_arguments.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Fixed report lines of this command, one per refused condition.
enum : int {
  kLineShapeKind = 460,
  kLineShapeName = 462,
  kLineRimShape = 464,
  kLineTail = 466,
  kLineWidth = 468,
  kLineHeight = 470,
  kLineTextEnter = 472,
  kLineSeed = 474,
};

[[noreturn]] void Refuse(int line, const std::string& what) {
  RaiseScriptSyntaxError(kCreationFileCode, line, what);
}

// A string names the shape; a command value is taken whole, with the outline's parameters.
CCommandValue ReadShape(const CVariant& value) {
  if (value.GetKind() == kKindString) return CCommandValue(value.GetString());
  if (value.GetKind() == kKindCommand) return value.GetCommand();
  Refuse(kLineShapeKind, "a shape is a string or a command value");
}

// An int, or the one word that stands for none; flag tells which.
int32_t ReadIntOrWord(const CVariant& value, const char* word, int badLine, bool& flag) {
  flag = value.GetKind() == kKindInt;
  if (flag) return value.GetInt();
  if (value.GetKind() == kKindString && value.GetString() == word) return 0;
  Refuse(badLine, std::string("an int or \"") + word + "\"");
}

bool IsIntZero(const CVariant& value) {
  return value.GetKind() == kKindInt && value.GetInt() == 0;
}

const CBalloonNodeMaker*& BalloonNodeMaker() {
  static const CBalloonNodeMaker* maker = nullptr;
  return maker;
}

constexpr WordCode kEffects[] = {{"None", 1}, {"Vivide", 2}, {"Fade", 3}, {"Shadow", 4}};
constexpr WordCode kPlacements[] = {{"Before", 1}, {"After", 2}, {"None", 3}};

template <size_t N>
int32_t CodeOrZero(const std::string& word, const WordCode (&table)[N]) {
  for (const WordCode& entry : table) {
    if (word == entry.word) return entry.code;
  }
  return 0;
}

}  // namespace

int32_t BalloonEffectFromName(const std::string& word) {
  return CodeOrZero(word, kEffects);
}

int32_t BalloonTextPlacementFromName(const std::string& word) {
  return CodeOrZero(word, kPlacements);
}

void SetBalloonNodeMaker(const CBalloonNodeMaker* maker) { BalloonNodeMaker() = maker; }

const CBalloonNodeMaker* GetBalloonNodeMaker() { return BalloonNodeMaker(); }

// CreateBalloon(common, w, h, shape, tail, seed, rim_shape, rim_color, body_color, blend,
// sampling, text, text_base, the text's settings, text_ox, text_oy, text_enter, padding)
void CScriptCompiler::CompileCreateBalloon(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CTextArguments textArguments(CTextArguments::kBalloonCommand);
  CBalloonCreation creation;
  BalloonSettings& balloon = creation.balloon;
  CVariant w = MakeStringVariant("Auto"), h = MakeStringVariant("Auto"), shape = MakeStringVariant("PolyRect");
  CVariant tail = MakeStringVariant("None"), seed = MakeStringVariant("Random");
  CVariant textOx = MakeIntVariant(0), textOy = MakeIntVariant(0);
  std::string rimShape = "Fade", textEnter = "After", padding = "0,0,0,0";
  uint8_t sampling = 0;
  std::vector<CArgumentRequest> requests = {
      CArgumentRequest("w", w),
      CArgumentRequest("h", h),
      CArgumentRequest("shape", shape),
      CArgumentRequest("tail", tail),
      CArgumentRequest("seed", seed),
      CArgumentRequest("rim_shape", rimShape),
      CArgumentRequest("rim_color", balloon.rimColor),
      CArgumentRequest("body_color", balloon.bodyColor),
      CArgumentRequest("blend", balloon.blend, kParamBlendMode),
      CArgumentRequest("sampling", sampling),
      CArgumentRequest("text_ox", textOx),
      CArgumentRequest("text_oy", textOy),
      CArgumentRequest("text_enter", textEnter),
      CArgumentRequest("padding", padding),
  };
  for (const CArgumentRequest& request : textArguments.Requests()) requests.push_back(request);
  ReadCreationArguments(arguments, common, requests);

  const CBalloonNodeMaker* maker = GetBalloonNodeMaker();
  balloon.shape = ReadShape(shape);
  if (maker != nullptr && !maker->IsBalloonShape(balloon.shape.GetName())) {
    Refuse(kLineShapeName, QuoteForDetail(balloon.shape.GetName()) + " is no balloon shape");
  }
  balloon.rimEffect = BalloonEffectFromName(rimShape);
  if (balloon.rimEffect == 0) Refuse(kLineRimShape, QuoteForDetail(rimShape) + " is none of None, Vivide, Fade, Shadow");
  balloon.tailAngle = ReadIntOrWord(tail, "None", kLineTail, balloon.tail);
  bool widthGiven = false, heightGiven = false;
  balloon.width = ReadBoxSide(w, kLineWidth, widthGiven);
  balloon.height = ReadBoxSide(h, kLineHeight, heightGiven);
  textArguments.MapWords();
  balloon.textPlacement = BalloonTextPlacementFromName(textEnter);
  if (balloon.textPlacement == 0) Refuse(kLineTextEnter, QuoteForDetail(textEnter) + " is none of Before, After, None");
  balloon.seed = ReadIntOrWord(seed, "Random", kLineSeed, balloon.seedGiven);
  // The text order is left, right, top, bottom.
  ParseIntPairOrQuad(padding, creation.paddingLeft, creation.paddingRight, creation.paddingTop,
                     creation.paddingBottom);
  textArguments.MapLogBracket();
  textArguments.CheckStyle(GetTextNodeMaker());
  if (IsCheckOnly()) return;

  creation.autoWidth = !widthGiven;
  creation.autoHeight = !heightGiven;
  creation.text = textArguments.Finish(common.z, GetCurrentBasePath(), GetOwnerVersion());
  balloon.z = common.z;
  balloon.text = creation.text.text;
  balloon.sampling = sampling != 0;
  const bool made = EmitMarkedUpNode(
      *this, method, maker, [&](const CBalloonNodeMaker& m) { return m.MakeBalloonNode(creation); }, common);
  if (made && (!IsIntZero(textOx) || !IsIntZero(textOy))) {
    AppendActionInstruction(method, common.name + "/Text", std::make_unique<COriginAction>(textOx, textOy, true));
  }
}

}  // namespace kvq
