// The Create commands and Delete. Every node is built here, once, as a prototype that a create
// entry copies onto the stage each time it runs; then instant actions place and show the copy.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/movie_node.h"
#include "foundation/nearest_word.h"
#include "foundation/text_reader.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/script_loader.h"
#include "graphics/blend_mode.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/create_entry.h"
#include "scene/effect_node.h"
#include "scene/effect_renderer.h"
#include "scene/frame_node.h"
#include "scene/image_node.h"
#include "scene/line_node.h"
#include "scene/move_action.h"
#include "scene/node.h"
#include "scene/node_setting_instructions.h"
#include "scene/offscreen_node.h"
#include "scene/origin_action.h"
#include "scene/outline_node.h"
#include "scene/show_action.h"
#include "scene/window_node.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/button_node.h"
#include "script/runtime/class_node.h"
#include "script/runtime/hit_node.h"
#include "script/values/command_value.h"
#include "text/balloon_painter.h"
#include "text/balloon_shape_table.h"
#include "text/dynamic_text_node.h"
#include "text/scenario_balloon_node.h"
#include "text/text_node.h"

namespace kvq {

namespace {

// Button presses repeat after this long, then at this interval.
constexpr int kPressBegin = 500;
constexpr int kPressCycle = 100;

// The blend words of the Ex variants.
int BlendFromWord(const CScriptLoader& loader, const std::string& word, int badLine) {
  static const char* const kWords[] = {"Normal", "Add", "Sub", "Multiply", "Screen", "Overlay"};
  for (int i = 0; i < 6; ++i) {
    if (word == kWords[i]) return kBlendNormal + i;
  }
  loader.RefuseArgument(kScenarioCommandFile, badLine, "BLEND", "Normal, Add, Sub, Multiply, Screen or Overlay", word);
}

// A decor style, where "Shadow" stands for "FadeShadow".
int DecorFromWord(const CScriptLoader& loader, const std::string& word, int badLine) {
  const int style = DecorStyleFromName(word == "Shadow" ? "FadeShadow" : word);
  if (style == 0) {
    loader.RefuseArgument(kScenarioCommandFile, badLine, "STYLE",
                          "an outline style (None, Vivide, Fade, Noise, Round, Emboss, FadeShadow or Shadow, "
                          "VivideShadow, FadeInner, VivideInner, Flicker)",
                          word);
  }
  return style;
}

// The outline of the frame and outline commands until an Ex variant says otherwise: a white
// fading border 8 pixels thick on all four sides.
COutlineNode::Settings ScenarioOutline(bool adaptive) {
  COutlineNode::Settings outline;
  outline.style = kDecorFade;
  outline.color = 0xFFFFFFFFu;
  outline.thick = 8;
  outline.parts = kOutlineAll;
  outline.adaptive = adaptive;
  return outline;
}

// What a balloon's SHAPE takes, with the names the one written may have meant.
std::string ShapeWords(const std::string& written) {
  std::vector<std::string> names;
  for (const auto& [name, code] : CBalloonShapeTable::Get().GetNames()) names.push_back(name);
  return "one of the " + std::to_string(names.size()) + " balloon shape names" + DidYouMean(written, names);
}

// "@" and the class name; an empty name stays empty.
CCommandValue ClassCommand(const std::string& name) { return CCommandValue(name.empty() ? name : "@" + name); }

// With keep, the node's content stays where it is on screen and its position follows.
void AppendOrigin(CScriptMethod& method, const std::string& name, const char* horizontal, const char* vertical,
                  bool keep) {
  AppendActionInstruction(method, name,
                          std::make_unique<COriginAction>(MakeStringVariant(horizontal), MakeStringVariant(vertical), keep));
}

// The picture commands' arguments: CreateImage, CreateAnimation and CreateFrame take (NAME, Z,
// X, Y, FILE), their Ex variants a blend word (the variant is its bad line, 0 without).
struct PictureArguments {
  CCreateArguments common;
  std::string file;
  std::string blend = "Normal";
};

void ReadPictureArguments(CScriptLoader& loader, CTextReader& reader, PictureArguments& picture, int32_t blendLine) {
  if (blendLine == 0) {
    loader.ReadCreateArguments(reader, picture.common, {{ArgFilePath, "FILE", picture.file}});
  } else {
    loader.ReadCreateArguments(reader, picture.common,
                               {{ArgFilePath, "FILE", picture.file}, {ArgText, "BLEND", picture.blend}});
  }
}

}  // namespace

// A "#" mark puts the node's centre on the marked axis at the position given. The content stays
// in place, so that a timed or relative move starts from where the node is.
void AppendCentreOrigin(CScriptMethod& method, const std::string& name, const CScenarioPosition& x,
                        const CScenarioPosition& y) {
  if (!x.hash && !y.hash) return;
  AppendOrigin(method, name, x.hash ? "Center" : "Intact", y.hash ? "Middle" : "Intact", true);
}

// After a "#" placement the node's origin is its top-left corner again.
void AppendCornerOrigin(CScriptMethod& method, const std::string& name, const CScenarioPosition& x,
                        const CScenarioPosition& y) {
  if (x.hash || y.hash) AppendOrigin(method, name, "Left", "Top", true);
}

void CScriptLoader::ReadCreateArguments(CTextReader& reader, CCreateArguments& common,
                                        std::initializer_list<CScenarioArgument> own) {
  std::vector<CScenarioArgument> arguments = {{ArgText, "NAME", common.name},
                                              {ArgInteger, "Z", common.z},
                                              {ArgPositionX, "X", common.x},
                                              {ArgPositionY, "Y", common.y}};
  arguments.insert(arguments.end(), own.begin(), own.end());
  ReadScenarioArguments(*this, reader, std::span<const CScenarioArgument>(arguments));
}

void CScriptLoader::RegisterCreatedNode(CScriptMethod& method, std::unique_ptr<CNodeBase> node,
                                        const CCreateArguments& common) {
  node->SetScriptVersion(kScenarioNodeVersion);
  NoteCreated(*m_files.back().reader, common.name);
  NoteMadeKind(common.name, *node);
  AppendActionInstruction(method, std::string(), std::make_unique<CCreateEntry>(common.name, std::move(node)));
  AppendCentreOrigin(method, common.name, common.x, common.y);
  AppendActionInstruction(method, common.name,
                          std::make_unique<CMoveAction>(0, common.x.value, common.y.value, false, false, 1, false,
                                                        nullptr));
  AppendCornerOrigin(method, common.name, common.x, common.y);
  AppendActionInstruction(method, common.name, std::make_unique<CEnterAction>(0, kEnterInstant, false, nullptr));
}

// CreateNode(NAME, Z, X, Y)
void CScriptLoader::CompileCreateNode(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  ReadCreateArguments(reader, common, {});
  RegisterCreatedNode(method, std::make_unique<CNode>(0, 0, common.z), common);
}

// CreateLine(NAME, Z, X, Y, TEXT, COLOUR): the text is read and not used.
void CScriptLoader::CompileCreateLine(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string unused;
  uint32_t color = 0;
  ReadCreateArguments(reader, common, {{ArgText, "TEXT", unused}, {ArgColor, "COLOUR", color}});
  RegisterCreatedNode(method,
                      std::make_unique<CLineNode>(0, 0, common.z, kLineLinear, kConnectLoop, true, color, kBlendNormal),
                      common);
}

// CreateColor(NAME, Z, X, Y, W, H, COLOUR) and CreateColorEx(..., BLEND): the variant is the
// bad blend word's line, 0 without one.
void CScriptLoader::CompileCreateColor(CTextReader& reader, CScriptMethod& method, int32_t blendLine) {
  CCreateArguments common;
  int32_t w = 0, h = 0;
  uint32_t color = 0;
  std::string blend = "Normal";
  if (blendLine == 0) {
    ReadCreateArguments(reader, common, {{ArgInteger, "W", w}, {ArgInteger, "H", h}, {ArgColor, "COLOUR", color}});
  } else {
    ReadCreateArguments(
        reader, common,
        {{ArgInteger, "W", w}, {ArgInteger, "H", h}, {ArgColor, "COLOUR", color}, {ArgText, "BLEND", blend}});
  }
  const auto mode = static_cast<BlendMode>(BlendFromWord(*this, blend, blendLine));
  RegisterCreatedNode(method, std::make_unique<CColorNode>(0, 0, common.z, w, h, color, mode), common);
}

// CreateMask(NAME, Z, X, Y, FILE, PROPAGATE)
void CScriptLoader::CompileCreateMask(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string file;
  bool propagate = false;
  ReadCreateArguments(reader, common, {{ArgFilePath, "FILE", file}, {ArgBoolean, "PROPAGATE", propagate}});
  auto node = std::make_unique<CMaskNode>(0, 0, common.z, CFilePath(file), kBlendNormal, false);
  node->SetPropagation(propagate, propagate, propagate, propagate);
  RegisterCreatedNode(method, std::move(node), common);
}

void CScriptLoader::CompileCreateImage(CTextReader& reader, CScriptMethod& method, int32_t blendLine) {
  PictureArguments picture;
  ReadPictureArguments(*this, reader, picture, blendLine);
  const int blend = BlendFromWord(*this, picture.blend, blendLine);
  RegisterCreatedNode(method, std::make_unique<CImageNode>(0, 0, picture.common.z, CFilePath(picture.file), blend, false),
                      picture.common);
}

// CreateMovie(NAME, Z, X, Y, FILE): played once, without its sound.
void CScriptLoader::CompileCreateMovie(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string file;
  ReadCreateArguments(reader, common, {{ArgFilePath, "FILE", file}});
  RegisterCreatedNode(method,
                      std::make_unique<CMovieNode>(0, 0, common.z, CFilePath(file), false, false, kBlendNormal, false),
                      common);
}

void CScriptLoader::CompileCreateAnimation(CTextReader& reader, CScriptMethod& method, int32_t blendLine) {
  PictureArguments picture;
  ReadPictureArguments(*this, reader, picture, blendLine);
  const int blend = BlendFromWord(*this, picture.blend, blendLine);
  RegisterCreatedNode(method,
                      std::make_unique<CAnimationNode>(0, 0, picture.common.z, CFilePath(picture.file), blend, false),
                      picture.common);
}

// CreateFrame(NAME, Z, X, Y, FILE) and CreateFrameEx(..., STYLE, COLOUR, THICK): the variant is
// the bad style's line, 0 for the plain form.
void CScriptLoader::CompileCreateFrame(CTextReader& reader, CScriptMethod& method, int32_t styleLine) {
  CCreateArguments common;
  std::string file;
  COutlineNode::Settings outline = ScenarioOutline(false);
  if (styleLine == 0) {
    ReadCreateArguments(reader, common, {{ArgFilePath, "FILE", file}});
  } else {
    std::string style;
    ReadCreateArguments(reader, common,
                        {{ArgFilePath, "FILE", file},
                         {ArgText, "STYLE", style},
                         {ArgColor, "COLOUR", outline.color},
                         {ArgInteger, "THICK", outline.thick}});
    outline.style = DecorFromWord(*this, style, styleLine);
  }
  RegisterCreatedNode(method, std::make_unique<CFrameNode>(0, 0, common.z, CFilePath(file), kBlendNormal, false, outline),
                      common);
}

// CreateWindow(NAME, Z, X, Y, W, H, PROPAGATE)
void CScriptLoader::CompileCreateWindow(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  int32_t w = 0, h = 0;
  bool propagate = false;
  ReadCreateArguments(reader, common,
                      {{ArgInteger, "W", w}, {ArgInteger, "H", h}, {ArgBoolean, "PROPAGATE", propagate}});
  auto node = std::make_unique<CWindowNode>(0, 0, common.z, w, h);
  node->SetPropagation(propagate, propagate, propagate, propagate);
  RegisterCreatedNode(method, std::move(node), common);
}

// CreateOutline(NAME, Z, X, Y, W, H) and CreateOutlineEx(..., STYLE, COLOUR, THICK): the variant
// is the bad style's line, 0 for the plain form.
void CScriptLoader::CompileCreateOutline(CTextReader& reader, CScriptMethod& method, int32_t styleLine) {
  CCreateArguments common;
  COutlineNode::Settings outline = ScenarioOutline(true);
  if (styleLine == 0) {
    ReadCreateArguments(reader, common, {{ArgInteger, "W", outline.width}, {ArgInteger, "H", outline.height}});
  } else {
    std::string style;
    ReadCreateArguments(reader, common,
                        {{ArgInteger, "W", outline.width},
                         {ArgInteger, "H", outline.height},
                         {ArgText, "STYLE", style},
                         {ArgColor, "COLOUR", outline.color},
                         {ArgInteger, "THICK", outline.thick}});
    outline.style = DecorFromWord(*this, style, styleLine);
  }
  RegisterCreatedNode(method, std::make_unique<COutlineNode>(0, 0, common.z, outline), common);
}

// CreateEffect(NAME, Z, X, Y, W, H, EFFECT): the effect's pictures are found from the base path.
// An empty EFFECT passes here and is the node's error when it starts.
void CScriptLoader::CompileCreateEffect(CTextReader& reader, CScriptMethod& method, int32_t) {
  static constexpr int kLineEffectName = 803;
  CCreateArguments common;
  int32_t w = 0, h = 0;
  std::string effect;
  ReadCreateArguments(reader, common, {{ArgInteger, "W", w}, {ArgInteger, "H", h}, {ArgText, "EFFECT", effect}});
  // An empty name compiles: the effect node refuses it when it starts.
  if (EffectKindFromName(effect) == kEffectUnknown) {
    RefuseArgument(kScenarioCommandFile, kLineEffectName, "EFFECT",
                   "an effect name (Snow, SlowSnow, Rain, Bubble, Tunnel, Sphere, TVRaster and the others an effect "
                   "node draws)" +
                       DidYouMean(effect, EffectNames()),
                   effect);
  }
  RegisterCreatedNode(method,
                      std::make_unique<CEffectNode>(0, 0, common.z, w, h, CCommandValue(effect), m_currentBasePath),
                      common);
}

// CreateText(NAME, Z, X, Y, W, H, TEXT): a text in the box that wraps at its width, typing at the
// base text interval this file has set so far.
void CScriptLoader::CompileCreateText(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  int32_t w = 0, h = 0;
  std::string text;
  ReadCreateArguments(reader, common, {{ArgInteger, "W", w}, {ArgInteger, "H", h}, {ArgText, "TEXT", text}});
  auto node = std::make_unique<CTextNode>(0, 0, common.z, w, h, text);
  node->SetFontSize(16.0f);
  node->SetTypeEffect(1);
  node->SetTypeInterval(m_baseTextInterval);
  node->SetTypeSpeed(200);
  node->SetBasePath(m_currentBasePath);
  node->SetFixedWidth(true);
  RegisterCreatedNode(method, std::move(node), common);
}

// CreateBalloon(NAME, Z, X, Y, W, H, SHAPE, SEED, TEXT), CreateBalloonEx(..., EFFECT, BODY, RIM)
// and their Bie forms, which sample the balloon and its text smoothly: a balloon of the given
// size with its text fitted into it, which taps in and then types its text at the base text
// interval this file has set so far.
void CScriptLoader::CompileCreateBalloon(CTextReader& reader, CScriptMethod& method, int32_t shapeLine) {
  const bool ex = shapeLine == kLineBalloonExShape || shapeLine == kLineBalloonBieExShape;
  const bool bie = shapeLine == kLineBalloonBieShape || shapeLine == kLineBalloonBieExShape;
  CCreateArguments common;
  BalloonSettings balloon;
  std::string shape, effect;
  CIntegerOrInvalid seed;
  balloon.rimEffect = kBalloonRimFade;
  balloon.bodyColor = 0xF2FFFFFF;
  if (ex) {
    ReadCreateArguments(reader, common,
                        {{ArgInteger, "W", balloon.width},
                         {ArgInteger, "H", balloon.height},
                         {ArgText, "SHAPE", shape},
                         {ArgIntegerOrInvalid, "SEED", seed},
                         {ArgText, "TEXT", balloon.text},
                         {ArgText, "EFFECT", effect},
                         {ArgColor, "BODY", balloon.bodyColor},
                         {ArgColor, "RIM", balloon.rimColor}});
  } else {
    ReadCreateArguments(reader, common,
                        {{ArgInteger, "W", balloon.width},
                         {ArgInteger, "H", balloon.height},
                         {ArgText, "SHAPE", shape},
                         {ArgIntegerOrInvalid, "SEED", seed},
                         {ArgText, "TEXT", balloon.text}});
  }
  if (BalloonShapeCodeFromName(shape) == 0)
    RefuseArgument(kScenarioCommandFile, shapeLine, "SHAPE", ShapeWords(shape), shape);
  if (ex) {
    balloon.rimEffect = BalloonEffectFromName(effect);
    if (balloon.rimEffect == 0) {
      static const std::vector<std::string> kRimEffects = {"None", "Vivide", "Fade", "Shadow"};
      RefuseArgument(kScenarioCommandFile, shapeLine + kBalloonEffectLineAfterShape, "EFFECT",
                     ListWords(kRimEffects) + DidYouMean(effect, kRimEffects), effect);
    }
  }
  balloon.z = common.z;
  balloon.shape = CCommandValue(shape);
  balloon.seedGiven = seed.valid;
  balloon.seed = seed.value;
  auto node = std::make_unique<CScenarioBalloonNode>(balloon);
  node->SetFitText(true);
  CTextNode& text = node->GetTextNode();
  text.SetScriptVersion(kScenarioNodeVersion);
  text.SetFontSize(16.0f);
  text.SetTypeEffect(1);
  text.SetTypeInterval(m_baseTextInterval);
  text.SetTypeSpeed(200);
  text.SetBasePath(m_currentBasePath);
  if (bie) {
    node->SetSampling(1);
    text.SetSampling(1);
  }
  RegisterCreatedNode(method, std::move(node), common);
}

// CreateClass(NAME, Z, X, Y, CLASS): a node run by a class block of this file.
void CScriptLoader::CompileCreateClass(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string name;
  ReadCreateArguments(reader, common, {{ArgText, "CLASS", name}});
  RegisterCreatedNode(method, std::make_unique<CClassNode>(0, 0, common.z, m_scriptPath, ClassCommand(name)), common);
}

// CreateButton(NAME, Z, X, Y, CLASS)
void CScriptLoader::CompileCreateButton(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string name;
  ReadCreateArguments(reader, common, {{ArgText, "CLASS", name}});
  RegisterCreatedNode(method,
                      std::make_unique<CButtonNode>(0, 0, common.z, m_scriptPath, ClassCommand(name), true, 0,
                                                    kPressBegin, kPressCycle),
                      common);
}

// CreateStandardButton(NAME, Z, X, Y, CLASS, NORMAL, FOCUS, DOWN, INVALID, SOUND, ORDER)
void CScriptLoader::CompileCreateStandardButton(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  std::string name, normal, focus, down, invalid, sound, order;
  ReadCreateArguments(reader, common,
                      {{ArgText, "CLASS", name},
                       {ArgFilePath, "NORMAL", normal},
                       {ArgFilePath, "FOCUS", focus},
                       {ArgFilePath, "DOWN", down},
                       {ArgFilePath, "INVALID", invalid},
                       {ArgFilePath, "SOUND", sound},
                       {ArgText, "ORDER", order}});
  CButtonExLook look;
  look.normal = CFilePath(normal);
  look.focus = CFilePath(focus);
  look.down = CFilePath(down);
  look.invalid = CFilePath(invalid);
  look.sound = CFilePath(sound);
  look.order = CCommandValue(order);
  RegisterCreatedNode(method,
                      std::make_unique<CButtonExNode>(0, 0, common.z, m_scriptPath, ClassCommand(name), true, 0, 0, 0,
                                                      look),
                      common);
}

// CreateHit(NAME, Z, X, Y, W, H): a hit area without a class.
void CScriptLoader::CompileCreateHit(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  int32_t w = 0, h = 0;
  ReadCreateArguments(reader, common, {{ArgInteger, "W", w}, {ArgInteger, "H", h}});
  RegisterCreatedNode(method,
                      std::make_unique<CHitNode>(0, 0, common.z, w, h, true, CFilePath(), CCommandValue()), common);
}

// CreateDynamicText(NAME, Z, X, Y, W, H): white bold text with a black shadow, whose closing
// marks may hang past the end of a full line.
void CScriptLoader::CompileCreateDynamicText(CTextReader& reader, CScriptMethod& method, int32_t) {
  CCreateArguments common;
  int32_t w = 0, h = 0;
  ReadCreateArguments(reader, common, {{ArgInteger, "W", w}, {ArgInteger, "H", h}});
  auto node = std::make_unique<CDynamicTextNode>(0, 0, common.z, w, h);
  node->SetBasePath(m_currentBasePath);
  node->SetBase("<FONT color=white shadow=black><B>");
  node->SetHangingMarksEnabled(true);
  node->AddHangingMarks({"\x81\x42", "\x81\x41", "\x81\x76", "\x81\x78"});  // 。、」』
  RegisterCreatedNode(method, std::move(node), common);
}

// Delete(NAME)
void CScriptLoader::CompileDelete(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}});
  NoteDeleted(name);
  AppendActionInstruction(method, std::string(), std::make_unique<CDeleteInstruction>(name));
}

}  // namespace kvq
