// The creation commands of plain, picture, shape, effect and animation nodes. Each reads the
// common creation arguments with its own, checks its words (some before the check-only test,
// so that constant bad words are refused even when another argument is a variable), builds its
// prototype at (0, 0) with the "z" given and registers it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "graphics/blend_mode.h"
#include "scene/animation_node.h"
#include "scene/color_node.h"
#include "scene/dynamic_text_maker.h"
#include "scene/copy_node.h"
#include "scene/effect_node.h"
#include "scene/effect_renderer.h"
#include "scene/frame_node.h"
#include "scene/line_node.h"
#include "scene/node.h"
#include "scene/number_node.h"
#include "scene/offscreen_node.h"
#include "scene/outline_node.h"
#include "scene/sequence_animation_node.h"
#include "scene/text_instructions.h"
#include "scene/window_node.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/maker_slot.h"
#include "script/compiler/movie_node_maker.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// This code goes with one of the report lines below into each error raised directly here, and the
// pair tells which condition refused the script.
constexpr int kCompilerPictureCreationFile = 20508;
// Fixed report lines of this file, one per refused condition.
enum : int {
  // These numbers are plain constants, not the positions of the code, so moving a method does not
  // change what is reported. They follow no order, so a new condition needs a value not yet in the
  // list.
  kLineImageEmpty = 120,
  kLineLineShape = 1196,
  kLineLineConnect = 1206,
  kLineLineQuality = 1215,
  kLineNumberAlign = 1901,
  kLineMovieFlow = 1250,
  kLineEffectName = 1339,
  kLineEffectWidth = 1344,
  kLineEffectHeight = 1345,
  kLineFrameStyle = 280,
  kLineFramePart = 282,
  kLineOutlinePart = 1058,
  kLineOutlineStyle = 1062,
  kLineOutlineWidth = 1066,
  kLineOutlineHeight = 1067,
  kLineWindowWidth = 340,
  kLineWindowHeight = 342,
  kLineAnimationExVersion = 380,
  kLineAnimationExInterval = 390,
  kLineAnimationEx2Version = 400,
  kLineTextHAlign = 420,
  kLineTextVAlign = 422,
  kLineTextDirection = 424,
  kLineTextWidth = 426,
  kLineTextHeight = 428,
  kLineTextStyle = 430,
};

// Scripts below this version make cell animations and know no Ex forms.
constexpr int32_t kSequenceVersion = 500;

// The codes from kLinePoint to kLineBSpline are the shape values handed to CLineNode. They share a
// prefix with the report lines above but are not report lines.
constexpr WordCode kLineShapes[] = {
    {"Point", kLinePoint}, {"Linear", kLineLinear}, {"Hermite", kLineHermite}, {"Bezier", kLineBezier},
    {"BSpline", kLineBSpline}};
constexpr WordCode kLineConnects[] = {{"Normal", kConnectNormal}, {"Loop", kConnectLoop}, {"Break", kConnectBreak}};
// CompileCreateLine tests the code against 0 to get a bool, so "Rough" gives false and "Fine"
// true.
constexpr WordCode kLineQualities[] = {{"Rough", 0}, {"Fine", 1}};
constexpr WordCode kMovieFlows[] = {{"Once", 0}, {"Repeat", 1}};
// In both alignment tables "BaseLine" is 3 and "JustFit" is 5, while codes 1, 2 and 4 belong to
// different words. Each word must therefore be looked up in the table of its own axis.
constexpr WordCode kTextHAligns[] = {{"Left", 1}, {"Center", 2}, {"BaseLine", 3}, {"Right", 4}, {"JustFit", 5}};
constexpr WordCode kTextVAligns[] = {{"Top", 1}, {"Middle", 2}, {"BaseLine", 3}, {"Bottom", 4}, {"JustFit", 5}};
// The key for code 1 and the default of direction in CompileCreateDynamicText must be spelled
// alike. If only one of them changed, a call that leaves the direction out would be refused.
constexpr WordCode kTextDirections[] = {{"Horizonal", 1}, {"Vertical", 0}};
constexpr WordCode kOutlineParts[] = {{"Left", kOutlineLeft},
                                      {"Top", kOutlineTop},
                                      {"Right", kOutlineRight},
                                      {"Bottom", kOutlineBottom},
                                      {"All", kOutlineAll}};

// "Left, Top": the flags of the items ORed, blanks around each item removed.
int ReadOutlineParts(const std::string& text, int badLine) {
  // "Left, Top" is split into two items and gives kOutlineLeft | kOutlineTop.
  std::vector<std::string> items;
  SplitString(',', text, items);
  int parts = 0;
  // Naming a part twice changes nothing, because its flag is ORed in again. One unknown item
  // refuses the whole argument, even when the others are good.
  for (const std::string& item : items) parts |= CodeOfWord(item, kOutlineParts, badLine);
  return parts;
}

int ReadDecorStyle(const std::string& name, int badLine) {
  // DecorStyleFromName answers 0 for a name it does not know, so 0 can never serve as the code of
  // a real style. The raise must not return, or that 0 would go on to the node as a style.
  const int style = DecorStyleFromName(name);
  if (style == 0) RaiseScriptSyntaxError(kCompilerPictureCreationFile, badLine);
  return style;
}

using Drawing = CDrawingArguments;

bool IsEmpty(const CFilePath& path) { return path.GetRawPath().empty(); }

// The size and colour a colour node or a buffer is filled with, and their blend mode.
struct FillArguments {
  int32_t w = 0, h = 0;
  uint32_t color = 0xFF000000u;
  Drawing drawing;

  // The requests refer to the members of this object, and reading the arguments writes through
  // them. The object must stay alive and in place until ReadCreationArguments has run; requests
  // taken from a copy would fill the copy.
  std::vector<CArgumentRequest> Requests() {
    return {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("color", color),
            drawing.BlendRequest()};
  }
};

}  // namespace

// CreateNode(common)
void CScriptCompiler::CompileCreateNode(const CArgumentList& arguments, CScriptMethod& method) {
  // This is the bare pattern the other creation commands extend: read the arguments, stop if only
  // checking, build the prototype, register it. Nothing may be appended to the method before the
  // check-only test, since a checking pass must leave no instruction behind.
  CCreationArguments common;
  ReadCreationArguments(arguments, common, {});
  if (IsCheckOnly()) return;
  EmitCreation(method, std::make_unique<CNode>(0, 0, common.z), common);
}

// CreateImage(common, image, blend, sampling, flip_h, flip_v, color, source_x, source_y,
// source_w, source_h)
void CScriptCompiler::CompileCreateImage(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CFilePath image;
  Drawing drawing;
  bool flipH = false, flipV = false;
  uint32_t color = 0;
  // The source rectangle starts as 0 % offsets and 100 % sizes, so the defaults need no knowledge
  // of the picture's size. The values stay variants, which lets SetSourceValues receive whatever
  // kind the script gave.
  CVariant sourceX = MakePercentVariant(0.0), sourceY = MakePercentVariant(0.0);
  CVariant sourceW = MakePercentVariant(100.0), sourceH = MakePercentVariant(100.0);
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("image", image), drawing.BlendRequest(), drawing.SamplingRequest(),
                         CArgumentRequest("flip_h", flipH), CArgumentRequest("flip_v", flipV),
                         CArgumentRequest("color", color), CArgumentRequest("source_x", sourceX),
                         CArgumentRequest("source_y", sourceY), CArgumentRequest("source_w", sourceW),
                         CArgumentRequest("source_h", sourceH)});
  if (IsCheckOnly()) return;
  // This test has to follow the check-only return. While only checking, an image given by a
  // variable is not filled in and the path is still empty, so an earlier test would refuse a valid
  // script.
  if (IsEmpty(image))
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineImageEmpty, "the argument \"image\" is missing or empty");
  // The same node class serves CreateAnimation in scripts below version 500. The sampling number
  // becomes a bool, so each value other than 0 counts as true.
  auto node = std::make_unique<CAnimationNode>(0, 0, common.z, image, drawing.blend, drawing.sampling != 0);
  node->SetFlipH(flipH);
  node->SetFlipV(flipV);
  node->SetColor(color);
  node->SetSourceValues(sourceX, sourceY, sourceW, sourceH);
  EmitCreation(method, std::move(node), common);
}

// CreateColor(common, w, h, color, blend)
void CScriptCompiler::CompileCreateColor(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  FillArguments fill;
  // Only the blend request is part of the fill arguments, so CreateColor has no sampling argument.
  // CreateBuffer adds that request itself.
  ReadCreationArguments(arguments, common, fill.Requests());
  if (IsCheckOnly()) return;
  EmitCreation(method,
               std::make_unique<CColorNode>(0, 0, common.z, fill.w, fill.h, fill.color,
                                            static_cast<BlendMode>(fill.drawing.blend)),
               common);
}

// CreateLine(common, shape, connect, quality, color, blend)
void CScriptCompiler::CompileCreateLine(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  std::string shape = "Linear", connect = "Normal", quality = "Fine";
  uint32_t color = 0xFF000000u;
  Drawing drawing;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("shape", shape), CArgumentRequest("connect", connect),
                         CArgumentRequest("quality", quality), CArgumentRequest("color", color),
                         drawing.BlendRequest()});
  // The defaults "Linear", "Normal" and "Fine" are all in their tables, so a word that is left
  // out, or is a variable while only checking, passes these three tests. With several bad words
  // the shape is reported first, then the connection, then the quality.
  const int shapeCode = CodeOfWord(shape, kLineShapes, kLineLineShape);
  const int connectCode = CodeOfWord(connect, kLineConnects, kLineLineConnect);
  const bool fine = CodeOfWord(quality, kLineQualities, kLineLineQuality) != 0;
  if (IsCheckOnly()) return;
  EmitCreation(method,
               std::make_unique<CLineNode>(0, 0, common.z, shapeCode, connectCode, fine, color, drawing.blend),
               common);
}

// CreateBuffer(common, w, h, color, blend, sampling)
void CScriptCompiler::CompileCreateBuffer(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  FillArguments fill;
  // The list is taken first so that the sampling request can be added to it. Both parts refer to
  // the same fill object, which is why the blend and the sampling end up together in fill.drawing.
  std::vector<CArgumentRequest> requests = fill.Requests();
  requests.push_back(fill.drawing.SamplingRequest());
  ReadCreationArguments(arguments, common, requests);
  if (IsCheckOnly()) return;
  const Drawing& drawing = fill.drawing;
  EmitCreation(method,
               std::make_unique<CBufferNode>(0, 0, common.z, fill.w, fill.h, fill.color, drawing.blend,
                                             drawing.sampling != 0),
               common);
}

// CreateMask(common, mask, blend, sampling)
void CScriptCompiler::CompileCreateMask(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CFilePath mask;
  Drawing drawing;
  // The mask path is passed to the node as it was read, without the test for an empty path that
  // CreateImage makes.
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("mask", mask), drawing.BlendRequest(), drawing.SamplingRequest()});
  if (IsCheckOnly()) return;
  EmitCreation(method, std::make_unique<CMaskNode>(0, 0, common.z, mask, drawing.blend, drawing.sampling != 0),
               common);
}

// CreateSnapshot(common, blend, sampling)
void CScriptCompiler::CompileCreateSnapshot(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  Drawing drawing;
  ReadCreationArguments(arguments, common, {drawing.BlendRequest(), drawing.SamplingRequest()});
  if (IsCheckOnly()) return;
  EmitCreation(method, std::make_unique<CSnapshotNode>(0, 0, common.z, drawing.blend, drawing.sampling != 0),
               common);
}

// CreateCopy(common, target)
void CScriptCompiler::CompileCreateCopy(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  std::string target;
  ReadCreationArguments(arguments, common, {CArgumentRequest("target", target)});
  if (IsCheckOnly()) return;
  // The target goes to the node as text and is not looked up here, so compiling the command does
  // not depend on the node it names.
  EmitCreation(method, std::make_unique<CCopyNode>(0, 0, common.z, target), common);
}

// CreateNumber(common, image, blend, sampling, w, h, value, digit, fill, offset, align)
void CScriptCompiler::CompileCreateNumber(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CNumberArguments number;
  ReadCreationArguments(arguments, common, number.Requests());
  // ReadAlign must run after the arguments are read, since it works on what they filled in, and
  // before the node takes number.settings. It also stands before the check-only return, so a
  // constant bad word is refused during a check.
  number.ReadAlign(kLineNumberAlign);
  if (IsCheckOnly()) return;
  const Drawing& drawing = number.drawing;
  EmitCreation(method,
               std::make_unique<CNumberNode>(0, 0, common.z, number.settings, drawing.blend, drawing.sampling != 0),
               common);
}

// CreateMovie(common, movie, blend, sampling, audio, flow)
void CScriptCompiler::CompileCreateMovie(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CFilePath movie;
  Drawing drawing;
  bool audio = true;
  std::string flow = "Once";
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("movie", movie), drawing.BlendRequest(), drawing.SamplingRequest(),
                         CArgumentRequest("audio", audio), CArgumentRequest("flow", flow)});
  // "Once" has code 0 and gives false, "Repeat" has code 1 and gives true. The default "Once" is
  // in the table, so a missing flow passes.
  const bool repeat = CodeOfWord(flow, kMovieFlows, kLineMovieFlow) != 0;
  if (IsCheckOnly()) return;
  // The maker is fetched when the command is compiled, so it has to be set before that. The lambda
  // captures the locals of this method by reference and must therefore be called inside
  // MadeOrPlain, never stored for later.
  EmitCreation(method, MadeOrPlain(GetMovieNodeMaker(), common.z, [&](const CMovieNodeMaker& maker) {
                 return maker.MakeMovieNode(common.z, movie, repeat, audio, drawing.blend, drawing.sampling != 0);
               }),
               common);
}

// The slot holds a plain pointer and takes no ownership, so the maker must outlive every compile
// that may use it. A second call replaces the first maker.
void SetMovieNodeMaker(const CMovieNodeMaker* maker) { MakerSlot<CMovieNodeMaker>() = maker; }

const CMovieNodeMaker* GetMovieNodeMaker() { return MakerSlot<CMovieNodeMaker>(); }

namespace {

// A text size: an int gives the size, the string "Auto" gives 0 (sized by the text).
int32_t TextSize(const CVariant& value, bool& fixed, int badLine) {
  // The flag is what tells a given size of 0 from "Auto", as both return 0. For example 200 gives
  // fixed = true and 200, "Auto" gives fixed = false and 0, and a float 200.0 is refused.
  fixed = value.GetKind() == kKindInt;
  if (fixed) return value.GetInt();
  // The kind is tested first so that GetString is asked only of a string. A raise that returned
  // would let a bad value pass as an automatic size.
  if (value.GetKind() != kKindString || value.GetString() != "Auto")
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, badLine);
  return 0;
}

}  // namespace

// CreateDynamicText(common, w, h, text, base, line_space, line_min, char_space, blend, sampling,
// h_align, v_align, direction, ruby_size, ruby_offset, ruby_face, base_size, base_interval,
// base_speed, short_wait, long_wait, indent_head, indent_next, shadow, shadow_thick,
// shadow_blend, style): the node is made empty, and its text reaches it at run time by a
// TextAdd aimed at it, after its zero-time motions.
void CScriptCompiler::CompileCreateDynamicText(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  // The sizes start as the string "Auto" and not as ints, because TextSize accepts just these two
  // forms and a size left out must pass it.
  CVariant w = MakeStringVariant("Auto"), h = MakeStringVariant("Auto");
  std::string text;
  CDynamicTextSettings settings;
  // These two values replace the defaults of the settings object and must be set before the read.
  // Set afterwards, they would overwrite what the script gave.
  settings.lineSpace = 8;
  settings.shadowBlend = 0;
  Drawing drawing;
  std::string hAlign = "BaseLine", vAlign = "BaseLine", direction = "Horizonal", style;
  ReadCreationArguments(
      arguments, common,
      {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("text", text),
       CArgumentRequest("base", settings.baseText), CArgumentRequest("line_space", settings.lineSpace),
       CArgumentRequest("line_min", settings.lineMin), CArgumentRequest("char_space", settings.charSpace),
       drawing.BlendRequest(), drawing.SamplingRequest(), CArgumentRequest("h_align", hAlign),
       CArgumentRequest("v_align", vAlign), CArgumentRequest("direction", direction),
       CArgumentRequest("ruby_size", settings.rubySize), CArgumentRequest("ruby_offset", settings.rubyOffset),
       CArgumentRequest("ruby_face", settings.rubyFace), CArgumentRequest("base_size", settings.baseSize),
       CArgumentRequest("base_interval", settings.baseInterval), CArgumentRequest("base_speed", settings.baseSpeed),
       CArgumentRequest("short_wait", settings.shortWait), CArgumentRequest("long_wait", settings.longWait),
       CArgumentRequest("indent_head", settings.indentHead), CArgumentRequest("indent_next", settings.indentNext),
       CArgumentRequest("shadow", settings.shadow), CArgumentRequest("shadow_thick", settings.shadowThick),
       CArgumentRequest("shadow_blend", settings.shadowBlend, kParamBlendMode), CArgumentRequest("style", style)});
  // From here to the style test the words and sizes are checked even when only checking. Each
  // failure has its own report line, and the first bad argument in this order is the one reported.
  settings.hAlign = CodeOfWord(hAlign, kTextHAligns, kLineTextHAlign);
  settings.vAlign = CodeOfWord(vAlign, kTextVAligns, kLineTextVAlign);
  settings.horizontal = CodeOfWord(direction, kTextDirections, kLineTextDirection) != 0;
  bool fixedHeight = false;
  // Only the width keeps its flag in the settings. The height's flag is dropped after the call, so
  // a height of 0 and "Auto" reach the maker as the same 0.
  settings.width = TextSize(w, settings.fixedWidth, kLineTextWidth);
  settings.height = TextSize(h, fixedHeight, kLineTextHeight);
  // The maker may be null here, so it is tested before it is asked for a style. An empty style
  // passes without a maker, which covers a style left out or given by a variable during a check. A
  // named style needs a maker that knows it, so without one each named style is refused.
  const CDynamicTextMaker* maker = GetDynamicTextMaker();
  if (!style.empty() && (maker == nullptr || !maker->HasTextStyle(style)))
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineTextStyle);
  if (IsCheckOnly()) return;
  // Both paths are state of the compiler at this command, so they are handed over with the
  // settings now. The node is made from them and does not ask the compiler again.
  settings.basePath = GetCurrentBasePath();
  settings.sourcePath = GetLocation().filePath;
  CDynamicTextCreation creation;
  creation.z = common.z;
  creation.blend = drawing.blend;
  creation.sampling = drawing.sampling != 0;
  creation.style = style;
  creation.scriptVersion = GetOwnerVersion();
  // MadeOrPlain gets the pointer and z beside the lambda because the maker can be null, while the
  // lambda needs a real one. As with the movie, the lambda refers to locals and must run within
  // this call.
  EmitCreation(method, MadeOrPlain(maker, common.z, [&](const CDynamicTextMaker& dynamicText) {
                 return dynamicText.MakeDynamicText(settings, creation);
               }),
               common);
  // This must come after EmitCreation, since instructions run in the order they are appended and
  // the text needs its node. It is appended for an empty text too, and the empty id matches a
  // TextAdd that names none.
  AppendActionInstruction(method, common.name, std::make_unique<CTextAddInstruction>(text, std::string()));
}

// TextAdd(to, text, id)
void CScriptCompiler::CompileTextAdd(const CArgumentList& arguments, CScriptMethod& method) {
  // All three strings start empty, so a TextAdd without an id builds the same instruction that
  // CompileCreateDynamicText appends for its first text.
  std::string to, text, id;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("text", text),
                           CArgumentRequest("id", id)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CTextAddInstruction>(text, id));
}

// TextClear(to)
void CScriptCompiler::CompileTextClear(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CTextClearInstruction>());
}

// CreateEffect(common, w, h, effect): the effect command's name picks the effect and its
// parameters go to the node unchanged. The size must be ints; left out it is 100 x 100.
void CScriptCompiler::CompileCreateEffect(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  // The sizes are read as variants so that a value of another kind reaches RequireIntArgument
  // below and is reported under this file's own line for the width or the height.
  CVariant w = MakeIntVariant(100), h = MakeIntVariant(100);
  CCommandValue effect;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("effect", effect)});
  // A variable effect leaves the name empty while only checking.
  const EffectKind kind = EffectKindFromName(std::string(effect.GetName()));
  // An unknown name is refused in both passes. A missing name is refused only when compiling for
  // real, because during a check it may just mean that the effect is a variable whose name is not
  // known yet.
  if (kind == kEffectUnknown || (kind == kEffectNoName && !IsCheckOnly())) {
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineEffectName,
                           DescribeUnknownEffect(std::string(effect.GetName())));
  }
  if (IsCheckOnly()) return;
  // The width is tested before the height, so when both are of a wrong kind the width is reported.
  const int32_t width = RequireIntArgument(w, "w", kLineEffectWidth);
  const int32_t height = RequireIntArgument(h, "h", kLineEffectHeight);
  EmitCreation(method, std::make_unique<CEffectNode>(0, 0, common.z, width, height, effect, GetCurrentBasePath()),
               common);
}

namespace {

// The outline arguments of CreateFrame ("outline_" names) and CreateOutline (plain names).
struct OutlineWords {
  // These defaults go through the same checks as words from the script. "Fade" must stay known to
  // DecorStyleFromName and "All" must stay in kOutlineParts, or a call without these arguments
  // would be refused.
  std::string shape = "Fade";
  std::string part = "All";
  Drawing drawing;
};

}  // namespace

// CreateFrame(common, image, blend, sampling, outline_shape, outline_color, outline_thick,
// outline_blend, outline_sampling, outline_part, outline_adaptive)
void CScriptCompiler::CompileCreateFrame(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CFilePath image;
  // A frame has two sets of drawing values: this one is for the image, the one inside words is for
  // the outline. Mixing them up would still compile, as both have the same type.
  Drawing drawing;
  OutlineWords words;
  COutlineNode::Settings outline;
  // The outline's blend and sampling requests are written out here because they need the
  // "outline_" names. BlendRequest and SamplingRequest already serve the image in the same list.
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("image", image), drawing.BlendRequest(), drawing.SamplingRequest(),
                         CArgumentRequest("outline_shape", words.shape),
                         CArgumentRequest("outline_color", outline.color),
                         CArgumentRequest("outline_thick", outline.thick),
                         CArgumentRequest("outline_blend", words.drawing.blend, kParamBlendMode),
                         CArgumentRequest("outline_sampling", words.drawing.sampling),
                         CArgumentRequest("outline_part", words.part),
                         CArgumentRequest("outline_adaptive", outline.adaptive)});
  // The shape is tested before the parts here, while CompileCreateOutline tests the parts first.
  // If both words are bad, the two commands therefore report different arguments.
  outline.style = ReadDecorStyle(words.shape, kLineFrameStyle);
  outline.parts = ReadOutlineParts(words.part, kLineFramePart);
  if (IsCheckOnly()) return;
  // The blend and sampling were read into words and must be moved into the settings before the
  // node is built. The outline's width and height are not set here and keep the defaults of the
  // settings type.
  outline.blend = words.drawing.blend;
  outline.sampling = words.drawing.sampling != 0;
  EmitCreation(method,
               std::make_unique<CFrameNode>(0, 0, common.z, image, drawing.blend, drawing.sampling != 0, outline),
               common);
}

// CreateOutline(common, w, h, shape, color, thick, blend, sampling, part, adaptive): the size
// must be ints; left out it is 100 x 100.
void CScriptCompiler::CompileCreateOutline(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CVariant w = MakeIntVariant(100), h = MakeIntVariant(100);
  OutlineWords words;
  COutlineNode::Settings outline;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("shape", words.shape),
                         CArgumentRequest("color", outline.color), CArgumentRequest("thick", outline.thick),
                         words.drawing.BlendRequest(), words.drawing.SamplingRequest(),
                         CArgumentRequest("part", words.part), CArgumentRequest("adaptive", outline.adaptive)});
  outline.parts = ReadOutlineParts(words.part, kLineOutlinePart);
  outline.style = ReadDecorStyle(words.shape, kLineOutlineStyle);
  if (IsCheckOnly()) return;
  // The size is tested only past the check-only return, unlike the two words above. A size of a
  // wrong kind is thus accepted by a check and refused by the real compile.
  outline.width = RequireIntArgument(w, "w", kLineOutlineWidth);
  outline.height = RequireIntArgument(h, "h", kLineOutlineHeight);
  outline.blend = words.drawing.blend;
  outline.sampling = words.drawing.sampling != 0;
  EmitCreation(method, std::make_unique<COutlineNode>(0, 0, common.z, outline), common);
}

// CreateWindow(common, w, h): the size must be given as ints.
void CScriptCompiler::CompileCreateWindow(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  // The percent defaults are deliberately not ints: a size left out stays a percent and is refused
  // by RequireIntArgument below. CreateEffect and CreateOutline start from the int 100 instead,
  // which is why they work without a size.
  CVariant w = MakePercentVariant(100.0), h = MakePercentVariant(100.0);
  ReadCreationArguments(arguments, common, {CArgumentRequest("w", w), CArgumentRequest("h", h)});
  if (IsCheckOnly()) return;
  const int32_t width = RequireIntArgument(w, "w", kLineWindowWidth);
  const int32_t height = RequireIntArgument(h, "h", kLineWindowHeight);
  EmitCreation(method, std::make_unique<CWindowNode>(0, 0, common.z, width, height), common);
}

namespace {

// The sequence form of the animation commands: (common, script, cache, blend, sampling), a
// definition file played by its actions.
void CompileSequenceAnimation(CScriptCompiler& compiler, const CArgumentList& arguments, CScriptMethod& method) {
  // The version test is left to the callers, since CreateAnimation needs version 500 or later for
  // this form and CreateAnimationEx2 needs an earlier one. As this is a free function, the
  // compiler methods it calls must stay reachable from outside the class.
  CCreationArguments common;
  CFilePath script;
  bool cache = true;
  Drawing drawing;
  compiler.ReadCreationArguments(arguments, common,
                                 {CArgumentRequest("script", script), CArgumentRequest("cache", cache),
                                  drawing.BlendRequest(), drawing.SamplingRequest()});
  if (compiler.IsCheckOnly()) return;
  compiler.EmitCreation(
      method,
      std::make_unique<CSequenceAnimationNode>(0, 0, common.z, script, cache, drawing.blend, drawing.sampling != 0),
      common);
}

}  // namespace

// CreateAnimation: below version 500 (common, image, blend, sampling, source_x, source_y,
// source_w, source_h), a cell of one picture; from 500 on the sequence form.
void CScriptCompiler::CompileCreateAnimation(const CArgumentList& arguments, CScriptMethod& method) {
  // The version must be tested before the arguments are read, because the two forms take different
  // ones: "script" and "cache" here, "image" and the source values below. Version 499 still makes
  // a cell, version 500 already takes the sequence form.
  if (GetOwnerVersion() >= kSequenceVersion) {
    CompileSequenceAnimation(*this, arguments, method);
    return;
  }
  CCreationArguments common;
  CFilePath image;
  Drawing drawing;
  // These source values are plain ints starting at 0 and go to SetSourceInts. CreateImage fills
  // the same node class with variants through SetSourceValues, so the two sets of defaults are not
  // interchangeable.
  int32_t sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("image", image), drawing.BlendRequest(), drawing.SamplingRequest(),
                         CArgumentRequest("source_x", sourceX), CArgumentRequest("source_y", sourceY),
                         CArgumentRequest("source_w", sourceW), CArgumentRequest("source_h", sourceH)});
  if (IsCheckOnly()) return;
  auto node = std::make_unique<CAnimationNode>(0, 0, common.z, image, drawing.blend, drawing.sampling != 0);
  node->SetSourceInts(sourceX, sourceY, sourceW, sourceH);
  EmitCreation(method, std::move(node), common);
}

// CreateAnimationEx(common, script, cache, interval, loop, blend, sampling): plays "Main" at
// its own interval; scripts of version 500 and later use CreateAnimation instead.
void CScriptCompiler::CompileCreateAnimationEx(const CArgumentList& arguments, CScriptMethod& method) {
  // This comes before the read, so a script of version 500 or later gets the version report even
  // when its arguments are bad too, and also when only checking.
  if (GetOwnerVersion() >= kSequenceVersion)
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineAnimationExVersion);
  CCreationArguments common;
  CFilePath script;
  bool cache = true;
  // The interval is a variant so that both an int and a float are accepted. While only checking, a
  // variable interval keeps the int 33 and passes the switch below.
  CVariant interval = MakeIntVariant(33);
  bool loop = false;
  Drawing drawing;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("script", script), CArgumentRequest("cache", cache),
                         CArgumentRequest("interval", interval), CArgumentRequest("loop", loop),
                         drawing.BlendRequest(), drawing.SamplingRequest()});
  double period = 0.0;
  // An int 40 becomes 40.0 and a float 16.5 stays 16.5; a string, a bool or a percent is refused.
  // The raise must not return, or the period would stay 0.0.
  switch (interval.GetKind()) {
    case kKindInt: period = interval.GetInt(); break;
    case kKindFloat: period = interval.GetDouble(); break;
    default: RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineAnimationExInterval);
  }
  if (IsCheckOnly()) return;
  EmitCreation(method,
               std::make_unique<CSequenceAnimationExNode>(0, 0, common.z, script, period, loop, cache, drawing.blend,
                                                          drawing.sampling != 0),
               common);
}

// CreateAnimationEx2: the sequence form, for scripts below version 500.
void CScriptCompiler::CompileCreateAnimationEx2(const CArgumentList& arguments, CScriptMethod& method) {
  // The limit is the same as in CreateAnimation, so exactly one of the two commands offers the
  // sequence form for a given version. Changing kSequenceVersion moves both together.
  if (GetOwnerVersion() >= kSequenceVersion)
    RaiseScriptSyntaxError(kCompilerPictureCreationFile, kLineAnimationEx2Version);
  CompileSequenceAnimation(*this, arguments, method);
}

}  // namespace kvq
