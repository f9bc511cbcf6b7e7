// The 3D commands: the stage that hosts a 3D scene (a 2D node, registered as the 2D creation
// commands register theirs), the seven 3D node kinds that live in it, which share their own
// placement arguments and registration, and the three timed 3D motions. The nodes and motions
// come from the 3D layer's maker.
#include <algorithm>
#include <memory>
#include <string>

#include "graphics/blend_mode.h"
#include "scene/action.h"
#include "scene/create_entry.h"
#include "scene/node.h"
#include "scene/number_node.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/maker_slot.h"
#include "script/compiler/node3d_maker.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/timing_arguments.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompiler3dCreationFile = 20508;
// Fixed report lines of the 3D commands, one per refused condition.
enum : int {
  kLineSort = 245,
  kLineHit = 257,
  kLineStageProjection = 2042,
  kLineStageRenderDefault = 2049,
  kLineStageRender = 2060,
  kLineStageOriginXWord = 2071,
  kLineStageOriginXKind = 2081,
  kLineStageOriginYWord = 2092,
  kLineStageOriginYKind = 2102,
  kLineImageRender = 2198,
  kLineColorRender = 2239,
  kLineModelRender = 2274,
  kLineNumberAlign = 2347,
};

// This is pi / 180, so 90 degrees becomes about 1.5708. Only creation angles use it; Rotate3D
// hands its degrees on.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// CodeOfWord looks a script word up here and yields its number for the maker. "Default" is listed
// because images, colours and models accept it; the stage turns it away before the lookup.
constexpr WordCode kRenderWords[] = {{"Default", 1}, {"Point", 2}, {"SharpWire", 3}, {"FineWire", 4},
                                     {"Plane", 5},   {"Flat", 6},  {"Glow", 7}};
constexpr WordCode kHitWords[] = {{"None", 1}, {"Normal", 2}, {"Detail", 3}};
// The codes double as a truth value: the stage tests for non-zero, so "Ortho", 1, means
// orthographic.
constexpr WordCode kProjectionWords[] = {{"Perspective", 0}, {"Ortho", 1}};

// "Center" or "Middle" halves the size; an int is taken as it is.
int32_t StageOrigin(const CVariant& value, const char* halfWord, int32_t size, int badWordLine, int badKindLine) {
  if (value.GetKind() == kKindInt) return value.GetInt();
  if (value.GetKind() != kKindString) RaiseScriptSyntaxError(kCompiler3dCreationFile, badKindLine);
  // Each axis has an exact match with a single word, "Center" for x and "Middle" for y, so
  // "Middle" as origin_x is refused.
  if (value.GetString() != halfWord) RaiseScriptSyntaxError(kCompiler3dCreationFile, badWordLine);
  // Integer division drops the half: 800 gives 400, 601 gives 300.
  return size / 2;
}

// Without a maker (a check of scripts alone) the node is a plain one.
template <typename Make>
std::unique_ptr<CNodeBase> Made(Make make) {
  // The 0 stands where the stage passes its 2D z; a 3D node gets its z from the CPlacement3D that
  // EmitCreation3D fills.
  return MadeOrPlain(GetNode3DMaker(), 0, make);
}

}  // namespace

// Stores the pointer alone, so the maker must outlive each compilation that uses it; null goes
// back to plain nodes.
void SetNode3DMaker(const CNode3DMaker* maker) { MakerSlot<CNode3DMaker>() = maker; }

const CNode3DMaker* GetNode3DMaker() { return MakerSlot<CNode3DMaker>(); }

// Reads the shared and the command's own arguments in one pass, because GetArguments refuses a
// name that is not among the requests it is given: two separate passes would each reject the
// other's arguments.
void CScriptCompiler::ReadCreation3DArguments(const CArgumentList& arguments, CCreation3DArguments& common,
                                              const std::vector<CArgumentRequest>& own) {
  // The requests point at fields of the caller's structure, so a script argument overwrites the
  // field and an omitted one leaves its default. Scales and alpha are asked for as percentages,
  // and EmitCreation3D turns them into factors.
  std::vector<CArgumentRequest> requests = {
      CArgumentRequest("name", common.name, kParamObjectName),
      CArgumentRequest("x", common.x),
      CArgumentRequest("y", common.y),
      CArgumentRequest("z", common.z),
      CArgumentRequest("sx", common.sx, kParamPercent),
      CArgumentRequest("sy", common.sy, kParamPercent),
      CArgumentRequest("sz", common.sz, kParamPercent),
      CArgumentRequest("rx", common.rx),
      CArgumentRequest("ry", common.ry),
      CArgumentRequest("rz", common.rz),
      CArgumentRequest("alpha", common.alpha, kParamPercent),
      CArgumentRequest("sort", common.sort),
      CArgumentRequest("hit", common.hit),
  };
  // The shared requests come first and GetArguments stops at the first equal name, so an own
  // request named like a shared one, such as "x", would never be filled.
  requests.insert(requests.end(), own.begin(), own.end());
  GetArguments(arguments, requests);
}

// Takes the prototype over and sets it up completely before it is moved into the create entry. The
// creation commands here return before this call when only checking.
void CScriptCompiler::EmitCreation3D(CScriptMethod& method, std::unique_ptr<CNodeBase> prototype,
                                     const CCreation3DArguments& common) {
  CPlacement3D placement;
  // A bool sets only the flag and leaves sortKey at its initial value; an int sets both, so 0
  // means sorted with key 0, not unsorted.
  if (common.sort.GetKind() == kKindBool) {
    placement.sorted = common.sort.GetBool();
  } else if (common.sort.GetKind() == kKindInt) {
    placement.sorted = true;
    placement.sortKey = common.sort.GetInt();
  } else {
    RaiseScriptSyntaxError(kCompiler3dCreationFile, kLineSort, "\"sort\" must be a bool or an int");
  }
  placement.hitDetail = CodeOfWord(common.hit, kHitWords, kLineHit);
  // Alpha is limited to 0 through 1: 150 percent gives 1.5 and is set as 1.0, -20 percent as 0.0.
  // The scales below have no such limit, so 150 percent stays 1.5 and a negative scale stays
  // negative.
  prototype->SetAlpha(std::clamp(common.alpha * 0.01, 0.0, 1.0));
  placement.x = common.x;
  placement.y = common.y;
  placement.z = common.z;
  placement.sx = common.sx * 0.01;
  placement.sy = common.sy * 0.01;
  placement.sz = common.sz * 0.01;
  placement.rx = common.rx * kRadiansPerDegree;
  placement.ry = common.ry * kRadiansPerDegree;
  placement.rz = common.rz * kRadiansPerDegree;
  // Without a maker the placement is dropped, but alpha and the script version are still set on
  // the plain node.
  if (const CNode3DMaker* maker = GetNode3DMaker()) maker->Place(*prototype, placement);
  prototype->SetScriptVersion(GetOwnerVersion());
  // Comes last, as the move leaves prototype empty. The instruction's target is an empty string;
  // the new node's name goes into the create entry instead.
  AppendActionInstruction(method, std::string(), std::make_unique<CCreateEntry>(common.name, std::move(prototype)));
}

// Create3DStage(common 2D, w, h, proj, render, origin_x, origin_y)
void CScriptCompiler::CompileCreate3DStage(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  int32_t w = 800, h = 600;
  std::string projection = "Perspective", render = "Flat";
  // With words as defaults, an omitted origin goes through StageOrigin just like a written one.
  CVariant originX = MakeStringVariant("Center"), originY = MakeStringVariant("Middle");
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("proj", projection),
                         CArgumentRequest("render", render), CArgumentRequest("origin_x", originX),
                         CArgumentRequest("origin_y", originY)});
  const bool orthographic = CodeOfWord(projection, kProjectionWords, kLineStageProjection) != 0;
  // Must stand before the lookup, since kRenderWords contains "Default" and CodeOfWord would find
  // it there as 1.
  if (render == "Default") RaiseScriptSyntaxError(kCompiler3dCreationFile, kLineStageRenderDefault);
  const int32_t renderMode = CodeOfWord(render, kRenderWords, kLineStageRender);
  // Worked out after the arguments are read, so the words halve the script's own size: w 640 with
  // "Center" gives 320, while an origin_x of 100 stays 100.
  const int32_t ox = StageOrigin(originX, "Center", w, kLineStageOriginXWord, kLineStageOriginXKind);
  const int32_t oy = StageOrigin(originY, "Middle", h, kLineStageOriginYWord, kLineStageOriginYKind);
  // The return comes after the word checks, so a check of scripts alone still reports bad words
  // but appends no instruction.
  if (IsCheckOnly()) return;
  EmitCreation(method, MadeOrPlain(GetNode3DMaker(), common.z, [&](const CNode3DMaker& maker) {
                 return maker.MakeStage(common.z, w, h, ox, oy, orthographic, renderMode);
               }),
               common);
}

// Create3DNode(common 3D)
void CScriptCompiler::CompileCreate3DNode(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  ReadCreation3DArguments(arguments, common, {});
  if (IsCheckOnly()) return;
  EmitCreation3D(method, Made([](const CNode3DMaker& m) { return m.MakeNode(); }), common);
}

// Create3DObject(common 3D, class)
void CScriptCompiler::CompileCreate3DObject(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CCommandValue command;
  ReadCreation3DArguments(arguments, common, {CArgumentRequest("class", command)});
  if (IsCheckOnly()) return;
  const CFilePath& script = GetLocation().filePath;
  EmitCreation3D(method, Made([&](const CNode3DMaker& m) { return m.MakeObject(script, command); }), common);
}

// Create3DButton(common 3D, class, group): key focus, focus order 0 and the press repeat are fixed.
void CScriptCompiler::CompileCreate3DButton(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CCommandValue command;
  std::string groups;
  ReadCreation3DArguments(arguments, common, {CArgumentRequest("class", command), CArgumentRequest("group", groups)});
  if (IsCheckOnly()) return;
  const CFilePath& script = GetLocation().filePath;
  EmitCreation3D(method, Made([&](const CNode3DMaker& m) { return m.MakeButton(script, command, groups); }),
                 common);
}

// Create3DImage(common 3D, image, blend, sampling, back, ox, oy, render)
void CScriptCompiler::CompileCreate3DImage(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CFilePath image;
  CDrawingArguments drawing;
  bool back = false;
  // Unlike the stage's origin, these values are not resolved here; they reach MakeOrigin as they
  // were read, be it a word or a number.
  CVariant ox = MakeStringVariant("Center"), oy = MakeStringVariant("Middle");
  std::string render = "Default";
  ReadCreation3DArguments(arguments, common,
                          {CArgumentRequest("image", image), drawing.BlendRequest(), drawing.SamplingRequest(),
                           CArgumentRequest("back", back), CArgumentRequest("ox", ox), CArgumentRequest("oy", oy),
                           CArgumentRequest("render", render)});
  const int32_t mode = CodeOfWord(render, kRenderWords, kLineImageRender);
  if (IsCheckOnly()) return;
  EmitCreation3D(
      method,
      Made([&](const CNode3DMaker& m) { return m.MakeImage(image, mode, drawing.blend, drawing.sampling != 0, back); }),
      common);
  // The origin is a second instruction aimed at the node by name, so it has to follow the creation
  // that introduces that name. Without a maker there is none.
  if (const CNode3DMaker* maker = GetNode3DMaker()) {
    AppendActionInstruction(method, common.name, maker->MakeOrigin(ox, oy));
  }
}

// Create3DColor(common 3D, w, h, color, blend, render)
void CScriptCompiler::CompileCreate3DColor(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  float w = 0, h = 0;
  uint32_t colour = 0xFF000000u;
  CDrawingArguments drawing;
  std::string render = "Default";
  ReadCreation3DArguments(arguments, common,
                          {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("color", colour),
                           drawing.BlendRequest(), CArgumentRequest("render", render)});
  const int32_t mode = CodeOfWord(render, kRenderWords, kLineColorRender);
  if (IsCheckOnly()) return;
  EmitCreation3D(method, Made([&](const CNode3DMaker& m) { return m.MakeColor(w, h, colour, mode, drawing.blend); }),
                 common);
}

// Create3DModel(common 3D, model, render, blend)
void CScriptCompiler::CompileCreate3DModel(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CFilePath model;
  CDrawingArguments drawing;
  std::string render = "Default";
  ReadCreation3DArguments(arguments, common,
                          {CArgumentRequest("model", model), CArgumentRequest("render", render), drawing.BlendRequest()});
  const int32_t mode = CodeOfWord(render, kRenderWords, kLineModelRender);
  if (IsCheckOnly()) return;
  EmitCreation3D(method, Made([&](const CNode3DMaker& m) { return m.MakeModel(model, mode, drawing.blend); }), common);
}

// Create3DAnimation(common 3D, blend, sampling, script, interval, loop, silent). The frames
// are always drawn flat.
void CScriptCompiler::CompileCreate3DAnimation(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CDrawingArguments drawing;
  CFilePath script;
  int32_t interval = 33;
  bool loop = false, silent = false;
  ReadCreation3DArguments(arguments, common,
                          {drawing.BlendRequest(), drawing.SamplingRequest(), CArgumentRequest("script", script),
                           CArgumentRequest("interval", interval), CArgumentRequest("loop", loop),
                           CArgumentRequest("silent", silent)});
  if (IsCheckOnly()) return;
  EmitCreation3D(
      method, Made([&](const CNode3DMaker& m) {
        // ReadArgumentAs stores 0 for "Nearest" and 1 for "BieLinear", so the sampling test is
        // true for "BieLinear".
        return m.MakeAnimation(script, interval, loop, drawing.blend, drawing.sampling != 0, silent);
      }),
      common);
}

// Create3DNumber(common 3D, image, blend, sampling, w, h, value, digit, fill, offset, align)
void CScriptCompiler::CompileCreate3DNumber(const CArgumentList& arguments, CScriptMethod& method) {
  CCreation3DArguments common;
  CNumberArguments number;
  ReadCreation3DArguments(arguments, common, number.Requests());
  // Has to follow the read, which fills number through its requests, and to precede the check-only
  // return, so that the alignment is looked at in a check too.
  number.ReadAlign(kLineNumberAlign);
  if (IsCheckOnly()) return;
  const CDrawingArguments& drawing = number.drawing;
  EmitCreation3D(
      method,
      Made([&](const CNode3DMaker& m) { return m.MakeNumber(number.settings, drawing.blend, drawing.sampling != 0); }),
      common);
}

// Move3D(to, time, step, x, y, z, relative)
void CScriptCompiler::CompileMove3D(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  // An axis that the script leaves out reaches the maker as the word "Intact", which keeps it
  // distinct from one set to 0.
  CVariant x = MakeStringVariant("Intact"), y = MakeStringVariant("Intact"), z = MakeStringVariant("Intact");
  bool relative = false;
  GetArguments(arguments, t.Requests({CArgumentRequest("x", x), CArgumentRequest("y", y), CArgumentRequest("z", z),
                                      CArgumentRequest("relative", relative)}));
  const CNode3DMaker* maker = GetNode3DMaker();
  if (IsCheckOnly() || !maker) return;
  AppendActionInstruction(method, t.to, maker->MakeMove(t.Duration(), x, y, z, relative, t.step));
}

// Zoom3D(to, time, step, sx, sy, sz, relative): percentages handed on as factors.
void CScriptCompiler::CompileZoom3D(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  // The default 100 becomes a factor of 1.0 below; 250 becomes 2.5.
  float sx = 100, sy = 100, sz = 100;
  bool relative = false;
  GetArguments(arguments,
               t.Requests({CArgumentRequest("sx", sx, kParamPercent), CArgumentRequest("sy", sy, kParamPercent),
                           CArgumentRequest("sz", sz, kParamPercent), CArgumentRequest("relative", relative)}));
  const CNode3DMaker* maker = GetNode3DMaker();
  if (IsCheckOnly() || !maker) return;
  AppendActionInstruction(method, t.to,
                          maker->MakeZoom(t.Duration(), sx * 0.01, sy * 0.01, sz * 0.01, relative, t.step));
}

// Rotate3D(to, time, step, rx, ry, rz, relative): degrees.
void CScriptCompiler::CompileRotate3D(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  float rx = 0, ry = 0, rz = 0;
  bool relative = false;
  GetArguments(arguments, t.Requests({CArgumentRequest("rx", rx), CArgumentRequest("ry", ry),
                                      CArgumentRequest("rz", rz), CArgumentRequest("relative", relative)}));
  const CNode3DMaker* maker = GetNode3DMaker();
  if (IsCheckOnly() || !maker) return;
  // The angles stay in degrees, in contrast to the placement of a new node, where EmitCreation3D
  // converts to radians; converting here as well would change the unit the maker is given.
  AppendActionInstruction(method, t.to, maker->MakeRotate(t.Duration(), rx, ry, rz, relative, t.step));
}

}  // namespace kvq
