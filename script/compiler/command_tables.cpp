/*
 * Turns two static word lists and a short list of extra names into seven lookup tables that map
 * script words to CScriptCompiler member functions: four for control statements and three for
 * object commands. A word has one of three states in a table, which a lookup through Find tells
 * apart: bound to a handler, reserved with a null handler, or absent. A bit mask per statement
 * word and an enum per command word choose the state. The tables are built once, on the first call
 * of GetCommandTables, and are handed out read-only after that.
 */
#include "script/compiler/command_tables.h"

namespace kvq {

namespace {

using Statement = CScriptCompiler::StatementHandler;
using Command = CScriptCompiler::CommandHandler;

// Which tables hold a word with its handler, which hold it reserved (no handler); a word in
// neither set of a table is absent from it.
enum TableBits : unsigned {
  // Each bit's position is an index into the statementTables array in BuildTables: 1 is bit 0 for
  // motions, 2 is bit 1 for methods, 4 is bit 2 for constructors and 8 is bit 3 for functions.
  // Reordering these values or that array alone would bind handlers in the wrong tables.
  kMotion = 1,
  kMethod = 2,
  kConstructor = 4,
  kFunction = 8,
  kAllStatementTables = kMotion | kMethod | kConstructor | kFunction,
  kMotionAndMethod = kMotion | kMethod,
};

// Each row is bound in all four statement tables, so a control word is never absent from any of
// them; the mask only decides between handler and null.
struct StatementWord {
  const char* word;
  // "operate" has 1 | 2 | 4 = 7, so bits 0 to 2 get the handler and bit 3, the function table,
  // gets null.
  unsigned handled;  // the rest of the four tables hold the word reserved
  Statement handler;
};

// The control statements.
const StatementWord kStatementWords[] = {
    {"call", kMotionAndMethod, &CScriptCompiler::CompileCall},
    {"far_call", kMotion, &CScriptCompiler::CompileFarCall},
    {"return", kMotion | kMethod | kFunction, &CScriptCompiler::CompileReturn},
    {"quit", kMotionAndMethod, &CScriptCompiler::CompileQuit},
    {"finish", kMotionAndMethod, &CScriptCompiler::CompileFinish},
    {"if", kAllStatementTables, &CScriptCompiler::CompileIf},
    {"for", kAllStatementTables, &CScriptCompiler::CompileFor},
    {"while", kAllStatementTables, &CScriptCompiler::CompileWhile},
    {"do", kAllStatementTables, &CScriptCompiler::CompileDo},
    {"switch", kAllStatementTables, &CScriptCompiler::CompileSwitch},
    {"break", kAllStatementTables, &CScriptCompiler::CompileBreak},
    {"continue", kAllStatementTables, &CScriptCompiler::CompileContinue},
    {"select", kMotion, &CScriptCompiler::CompileSelect},
    {"operate", kMotion | kMethod | kConstructor, &CScriptCompiler::CompileOperate},
    {"ready", kMotion, &CScriptCompiler::CompileReady},
    {"wait", kMotionAndMethod, &CScriptCompiler::CompileWait},
    {"unpass", kMotion, &CScriptCompiler::CompileUnpass},
    {"pass", kMotion, &CScriptCompiler::CompilePass},
    {"label", kMotion, &CScriptCompiler::CompileLabel},
    {"WaitKey", kMotion, &CScriptCompiler::CompileWaitKey},
};

// How the constructor table holds an object command.
enum ConstructorUse { kConstructorHandled, kConstructorReserved, kConstructorAbsent };

// A row goes into both the motion and the method table with the same handler; only the constructor
// table can differ, so one field for it is enough and no mask is needed.
struct CommandWord {
  const char* name;
  // With kConstructorReserved the name is bound to null, with kConstructorAbsent it is not bound
  // at all: "Move" gives the constructor table a null entry, while "Blur" and "Wait" give it none.
  ConstructorUse constructor;
  Command handler;
};

// The twelve 3D rows share this handler. It is not null, so their names count as handled, not
// reserved, in the motion and method tables; the nine creation names count as handled in the
// constructor table too, while Move3D, Zoom3D and Rotate3D are reserved there.
constexpr Command kRefuse = &CScriptCompiler::RefuseCommand;

// The object commands of motions and methods, with their handlers as they are built, and their
// place in the constructor table.
const CommandWord kCommandWords[] = {
    {"CreateNode", kConstructorHandled, &CScriptCompiler::CompileCreateNode},
    {"CreateColor", kConstructorHandled, &CScriptCompiler::CompileCreateColor},
    {"CreateImage", kConstructorHandled, &CScriptCompiler::CompileCreateImage},
    {"CreateText", kConstructorHandled, &CScriptCompiler::CompileCreateText},
    {"CreateBalloon", kConstructorHandled, &CScriptCompiler::CompileCreateBalloon},
    {"CreateFrame", kConstructorHandled, &CScriptCompiler::CompileCreateFrame},
    {"CreateOutline", kConstructorHandled, &CScriptCompiler::CompileCreateOutline},
    {"CreateLine", kConstructorHandled, &CScriptCompiler::CompileCreateLine},
    {"CreateWindow", kConstructorHandled, &CScriptCompiler::CompileCreateWindow},
    {"CreateBuffer", kConstructorHandled, &CScriptCompiler::CompileCreateBuffer},
    {"CreateMask", kConstructorHandled, &CScriptCompiler::CompileCreateMask},
    {"CreateMovie", kConstructorHandled, &CScriptCompiler::CompileCreateMovie},
    {"CreateAnimation", kConstructorHandled, &CScriptCompiler::CompileCreateAnimation},
    {"CreateAnimationEx", kConstructorHandled, &CScriptCompiler::CompileCreateAnimationEx},
    {"CreateAnimationEx2", kConstructorHandled, &CScriptCompiler::CompileCreateAnimationEx2},
    {"CreateEffect", kConstructorHandled, &CScriptCompiler::CompileCreateEffect},
    {"Create3DStage", kConstructorHandled, kRefuse},
    {"Create3DNode", kConstructorHandled, kRefuse},
    {"Create3DModel", kConstructorHandled, kRefuse},
    {"Create3DImage", kConstructorHandled, kRefuse},
    {"Create3DObject", kConstructorHandled, kRefuse},
    {"Create3DButton", kConstructorHandled, kRefuse},
    {"Create3DColor", kConstructorHandled, kRefuse},
    {"Create3DAnimation", kConstructorHandled, kRefuse},
    {"Create3DNumber", kConstructorHandled, kRefuse},
    {"CreateHit", kConstructorHandled, &CScriptCompiler::CompileCreateHit},
    {"CreateDynamicText", kConstructorHandled, &CScriptCompiler::CompileCreateDynamicText},
    {"CreateObject", kConstructorHandled, &CScriptCompiler::CompileCreateObject},
    {"CreateButton", kConstructorHandled, &CScriptCompiler::CompileCreateButton},
    {"CreateButtonEx", kConstructorHandled, &CScriptCompiler::CompileCreateButtonEx},
    {"CreateScrollBar", kConstructorHandled, &CScriptCompiler::IgnoreCommand},
    {"CreateSlider", kConstructorHandled, &CScriptCompiler::CompileCreateSlider},
    {"CreateEdit", kConstructorHandled, &CScriptCompiler::CompileCreateEdit},
    {"CreateSubStage", kConstructorHandled, &CScriptCompiler::CompileCreateSubStage},
    {"CreateSnapshot", kConstructorReserved, &CScriptCompiler::CompileCreateSnapshot},
    {"CreateNumber", kConstructorHandled, &CScriptCompiler::CompileCreateNumber},
    {"CreateCopy", kConstructorHandled, &CScriptCompiler::CompileCreateCopy},
    {"Enter", kConstructorReserved, &CScriptCompiler::CompileEnter},
    {"Exit", kConstructorReserved, &CScriptCompiler::CompileExit},
    {"Delete", kConstructorReserved, &CScriptCompiler::CompileDelete},
    {"Move", kConstructorReserved, &CScriptCompiler::CompileMove},
    {"Zoom", kConstructorReserved, &CScriptCompiler::CompileZoom},
    {"Rotate", kConstructorReserved, &CScriptCompiler::CompileRotate},
    {"RotateDirective", kConstructorReserved, &CScriptCompiler::CompileRotateDirective},
    {"Opaque", kConstructorReserved, &CScriptCompiler::CompileOpaque},
    {"Shake", kConstructorReserved, &CScriptCompiler::CompileShake},
    {"MoveShake", kConstructorReserved, &CScriptCompiler::CompileMoveShake},
    {"MoveHermite", kConstructorReserved, &CScriptCompiler::CompileMoveHermite},
    {"MoveBezier", kConstructorReserved, &CScriptCompiler::CompileMoveBezier},
    {"MoveBSpline", kConstructorReserved, &CScriptCompiler::CompileMoveBSpline},
    {"MoveHoming", kConstructorReserved, &CScriptCompiler::CompileMoveHoming},
    {"Color", kConstructorReserved, &CScriptCompiler::CompileColor},
    {"Tempo", kConstructorReserved, &CScriptCompiler::CompileTempo},
    {"SetHitMode", kConstructorReserved, &CScriptCompiler::CompileSetHitMode},
    {"SetDepth", kConstructorReserved, &CScriptCompiler::CompileSetDepth},
    {"SetBlend", kConstructorReserved, &CScriptCompiler::CompileSetBlend},
    {"SetSampling", kConstructorReserved, &CScriptCompiler::CompileSetSampling},
    {"SetFlip", kConstructorReserved, &CScriptCompiler::CompileSetFlip},
    {"SetOrigin", kConstructorReserved, &CScriptCompiler::CompileSetOrigin},
    {"Rename", kConstructorReserved, &CScriptCompiler::CompileRename},
    {"Request", kConstructorReserved, &CScriptCompiler::CompileRequest},
    {"Lock", kConstructorReserved, &CScriptCompiler::CompileLock},
    {"Unlock", kConstructorReserved, &CScriptCompiler::CompileUnlock},
    {"Transform", kConstructorReserved, &CScriptCompiler::CompileTransform},
    {"Transit", kConstructorReserved, &CScriptCompiler::CompileTransit},
    {"UniversalTransit", kConstructorReserved, &CScriptCompiler::CompileUniversalTransit},
    {"MapTransform", kConstructorReserved, &CScriptCompiler::CompileMapTransform},
    {"Blur", kConstructorAbsent, &CScriptCompiler::CompileBlur},
    {"SoundLoad", kConstructorHandled, &CScriptCompiler::CompileSoundLoad},
    {"SoundPlay", kConstructorReserved, &CScriptCompiler::CompileSoundPlay},
    {"SoundSyncPlay", kConstructorReserved, &CScriptCompiler::CompileSoundSyncPlay},
    {"SoundUnsync", kConstructorReserved, &CScriptCompiler::CompileSoundUnsync},
    {"SoundStop", kConstructorReserved, &CScriptCompiler::CompileSoundStop},
    {"SoundClear", kConstructorReserved, &CScriptCompiler::CompileSoundClear},
    {"SoundPause", kConstructorReserved, &CScriptCompiler::CompileSoundPause},
    {"SoundResume", kConstructorReserved, &CScriptCompiler::CompileSoundResume},
    {"SoundVolume", kConstructorReserved, &CScriptCompiler::CompileSoundVolume},
    {"SoundPan", kConstructorReserved, &CScriptCompiler::CompileSoundPan},
    {"SoundFrequency", kConstructorReserved, &CScriptCompiler::CompileSoundFrequency},
    {"SoundFlow", kConstructorReserved, &CScriptCompiler::CompileSoundFlow},
    {"System", kConstructorReserved, &CScriptCompiler::CompileSystem},
    {"Draw", kConstructorReserved, &CScriptCompiler::CompileDraw},
    {"Trace", kConstructorHandled, &CScriptCompiler::CompileTrace},
    {"SetSource", kConstructorReserved, &CScriptCompiler::CompileSetSource},
    {"SetChip", kConstructorReserved, &CScriptCompiler::CompileSetChip},
    {"FlipDirection", kConstructorReserved, &CScriptCompiler::CompileFlipDirection},
    {"Move3D", kConstructorReserved, kRefuse},
    {"Zoom3D", kConstructorReserved, kRefuse},
    {"Rotate3D", kConstructorReserved, kRefuse},
    {"TextAdd", kConstructorReserved, &CScriptCompiler::CompileTextAdd},
    {"TextClear", kConstructorReserved, &CScriptCompiler::CompileTextClear},
    {"Focus", kConstructorReserved, &CScriptCompiler::CompileFocus},
    {"SetControlGroup", kConstructorReserved, &CScriptCompiler::CompileSetControlGroup},
    {"PushControlGroup", kConstructorReserved, &CScriptCompiler::CompilePushControlGroup},
    {"PopControlGroup", kConstructorReserved, &CScriptCompiler::CompilePopControlGroup},
    {"WaitDecor", kConstructorReserved, &CScriptCompiler::CompileWaitDecor},
    {"WaitSound", kConstructorReserved, &CScriptCompiler::CompileWaitSound},
    {"Wait", kConstructorAbsent, &CScriptCompiler::CompileWaitCommand},
};

// Names only the constructor table holds, reserved there.
const char* const kConstructorOnlyReserved[] = {"LogTitle", "LogSentence", "LogVoice"};

// Fills a local set of tables from the three lists. Bind assigns through the map's operator[], so
// if a word stood twice in a list, the later row would silently replace the earlier one.
CCommandTables BuildTables() {
  CCommandTables tables;
  // Indexes 0 to 3 must follow the bit order of TableBits, since the loop below uses the same
  // number as index and as shift. The pointers refer to the local tables and are used only before
  // the return.
  CStatementTable* statementTables[] = {&tables.motionStatements, &tables.methodStatements,
                                        &tables.constructorStatements, &tables.functionStatements};
  for (const StatementWord& word : kStatementWords) {
    for (unsigned bit = 0; bit < 4; ++bit) {
      // For "return", 1 | 2 | 8 = 11: bits 0, 1 and 3 bind CompileReturn and bit 2 binds null, so
      // the word is still present among the constructor statements but has no handler.
      statementTables[bit]->Bind(word.word, (word.handled & (1u << bit)) ? word.handler : nullptr);
    }
  }
  for (const CommandWord& word : kCommandWords) {
    tables.motionCommands.Bind(word.name, word.handler);
    tables.methodCommands.Bind(word.name, word.handler);
    // Skipping Bind is what makes a name absent: Find then returns null, whereas for a reserved
    // name it returns a pointer to a null handler. Callers have to test both levels before they
    // call through the entry.
    if (word.constructor != kConstructorAbsent) {
      tables.constructorCommands.Bind(word.name, word.constructor == kConstructorHandled ? word.handler : nullptr);
    }
  }
  // Runs after the command loop, so a name that also stood in kCommandWords would lose its
  // constructor handler here. The motion and method tables do not receive these names.
  for (const char* name : kConstructorOnlyReserved) tables.constructorCommands.Bind(name, nullptr);
  return tables;
}

}  // namespace

// The returned reference stays valid until static objects are destroyed at program exit, and its
// const type keeps callers from binding further words.
const CCommandTables& GetCommandTables() {
  // A function-local static is initialised when control first gets here, and since C++11 that is
  // done once even when several threads call at the same moment.
  static const CCommandTables tables = BuildTables();
  return tables;
}

}  // namespace kvq
