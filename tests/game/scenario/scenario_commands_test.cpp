// Every command word of the table compiles to its instructions: the entries' kinds, type ids and
// targets, then the values the commands give the instructions that show them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "game/scenario/scenario_command_table.h"
#include "game/scenario/scenario_instructions.h"
#include "game/scenario/scenario_sound_fades.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "scene/transition_draw_effects.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/screen_instructions.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/wait_instructions.h"
#include "sound/channel_instruction.h"
#include "sound/sound_instructions.h"
#include "sound/sound_levels.h"
#include "sound/sound_probe.h"
#include "scene/text_instructions.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scenario_compile.h"
#include "text/balloon_node.h"
#include "text/dynamic_text_node.h"
#include "text/scenario_balloon_node.h"
#include "text/text_node.h"

namespace kvq {
namespace {

// Sound on while a test compiles, as with a usable device; off again afterwards.
class SoundOn {
 public:
  // The member initialiser runs before the body, so m_previous takes the old flag before it is
  // overwritten. Passing false gives the opposite guard, which the test without sound uses.
  explicit SoundOn(bool on = true) : m_previous(SoundEnabled) { SoundEnabled = on; }
  // Runs when the test's scope ends, also after a failed check, so the global flag does not leak
  // into tests that run later in the same process.
  ~SoundOn() { SoundEnabled = m_previous; }
  // A copy would put the flag back a second time, possibly after another guard had set it.
  SoundOn(const SoundOn&) = delete;
  SoundOn& operator=(const SoundOn&) = delete;

 private:
  // The flag as it stood before this guard. Nested guards unwind in reverse order, so the
  // outermost value comes back last.
  bool m_previous;
};

// Gives a reference reached through the compiled class, so callers keep that class in a local for
// as long as they use it. The pointer is dereferenced unchecked: the compiled source must have a
// method Main, which the page around the statements provides.
const CScriptMethod& MainOf(const CScriptClass& compiled) { return *compiled.GetMembers().GetMethod("Main"); }

// "kind:type" for each entry, with "@target" for node entries, separated by blanks.
std::string Entries(const std::string& statements) {
  // Held in a named local because method and the entries below are reached through it.
  const auto compiled = test::CompilePage(statements);
  const CScriptMethod& method = MainOf(*compiled);
  std::string text;
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    // The blank goes before every entry but the first, so a page with no code gives an empty
    // string. The cases for DebugOut and SetBaseTextInterval rely on that to show that nothing was
    // emitted.
    text += (i ? " " : "") + std::to_string(entry.GetInstruction().GetKind()) + ":" +
            std::to_string(entry.GetInstruction().GetTypeId());
    // Entries without a target get no "@", so "25:10000" is a bare wait, while "6:40003@n" is a
    // move of the node n.
    if (!entry.GetTarget().empty()) text += "@" + entry.GetTarget();
  }
  return text;
}

// The create entry, the instant move and the instant enter of a plain placement.
const char* const kPlaced = "2:40000 6:40003@n 8:40015@n";

// One statement and the text that Entries must give for it; an empty text means that the statement
// emits no entry.
struct CommandCase {
  const char* statement;
  std::string entries;
};

// Compares the entries of one statement per case, then walks the command table itself. A command
// word added to the table without a case here fails the second loop, so the table and this list
// must grow together.
TEST(ScenarioCommands, EveryWordCompilesToItsEntries) {
  // Must stand before the first compile: with the flag off the sound commands emit nothing and
  // their cases would fail.
  const SoundOn sound;
  // Patterns help when adding a case. A last wait flag of true appends "25:10000", the same entry
  // as wait. A "#" coordinate wraps the move in a pair of "2:40019" entries, one pair even when
  // both coordinates have it, as in CreateNode with #1 and #2; ShakeMoveEx with #1 gets no pair.
  // Playing a sound takes two channel entries, the load and then the play, and the synchronised
  // forms add the entry that Draw gives.
  const CommandCase cases[] = {
      {"shift P;", "25:10003"},
      {"call P;", "25:10001"},
      {"far_call \"f.txt\", P;", "24:30025"},
      {"return;", "25:10005"},
      {"if (@0) Draw();", "24:2147483649 24:30004"},
      {"for (@0 = 0; @0 < 2; @0++) Draw();", "26:2147483648 24:2147483649 24:30004 26:2147483648 25:10004"},
      {"while (@0) Draw();", "24:2147483649 24:30004 25:10004"},
      {"do Draw(); while (@0)", "24:30004 24:2147483649 25:10004"},
      {"select { case \"A\": Draw(); }", "23:30010 24:30004"},
      {"skipable Draw();", "23:30019 24:30004 24:30020"},
      {"scene_return;", "24:30045"},
      {"CreateNode(\"n\", 0, 0, 0);", kPlaced},
      {"CreateLine(\"n\", 0, 0, 0, \"\", red);", kPlaced},
      {"CreateColor(\"n\", 0, 0, 0, 1, 1, red);", kPlaced},
      {"CreateColorEx(\"n\", 0, 0, 0, 1, 1, red, \"Sub\");", kPlaced},
      {"CreateMask(\"n\", 0, 0, 0, \"m.png\", true);", kPlaced},
      {"CreateImage(\"n\", 0, 0, 0, \"i.png\");", kPlaced},
      {"CreateImageEx(\"n\", 0, 0, 0, \"i.png\", \"Overlay\");", kPlaced},
      {"CreateMovie(\"n\", 0, 0, 0, \"m.avi\");", kPlaced},
      {"CreateAnimation(\"n\", 0, 0, 0, \"a.png\");", kPlaced},
      {"CreateAnimationEx(\"n\", 0, 0, 0, \"a.png\", \"Screen\");", kPlaced},
      {"CreateFrame(\"n\", 0, 0, 0, \"f.png\");", kPlaced},
      {"CreateFrameEx(\"n\", 0, 0, 0, \"f.png\", \"Vivide\", blue, 3);", kPlaced},
      {"CreateWindow(\"n\", 0, 0, 0, 5, 5, false);", kPlaced},
      {"CreateOutlineEx(\"n\", 0, 0, 0, 5, 5, \"Round\", blue, 3);", kPlaced},
      {"CreateOutline(\"n\", 0, 0, 0, 5, 5);", kPlaced},
      {"CreateEffect(\"n\", 0, 0, 0, 5, 5, \"Rain\");", kPlaced},
      {"CreateEffect(\"n\", 0, 0, 0, 5, 5, \"\");", kPlaced},
      {"CreateText(\"n\", 0, 0, 0, 5, 5, \"a\");", kPlaced},
      {"CreateBalloon(\"n\", 0, 0, 0, 90, 60, \"Ellipse\", invalid, \"a\");", kPlaced},
      {"CreateBalloonEx(\"n\", 0, 0, 0, 90, 60, \"Cloud\", 3, \"a\", \"Vivide\", white, black);", kPlaced},
      {"CreateBalloonBie(\"n\", 0, 0, 0, 90, 60, \"Star\", 3, \"a\");", kPlaced},
      {"CreateBalloonBieEx(\"n\", 0, 0, 0, 90, 60, \"Mist\", invalid, \"a\", \"None\", red, blue);", kPlaced},
      {"CreateClass(\"n\", 0, 0, 0, \"C\");", kPlaced},
      {"CreateButton(\"n\", 0, 0, 0, \"C\");", kPlaced},
      {"CreateStandardButton(\"n\", 0, 0, 0, \"C\", \"a\", \"b\", \"c\", \"d\", \"e\", \"Go\");", kPlaced},
      {"CreateHit(\"n\", 0, 0, 0, 5, 5);", kPlaced},
      {"CreateDynamicText(\"n\", 0, 0, 0, 300, 100);", kPlaced},
      {"CreateNode(\"n\", 0, #1, #2);", "2:40000 2:40019@n 6:40003@n 2:40019@n 8:40015@n"},
      {"Delete(\"n\");", "2:40001"},
      {"Move(\"n\", 10, 1, 2, false);", "6:40003@n"},
      {"MoveEx(\"n\", 10, #1, 2, true, Acc2);", "2:40019@n 6:40003@n 2:40019@n 25:10000"},
      {"ShakeMove(\"n\", 10, 1, 2, 3, 4, 5, 6, false);", "6:40004@n"},
      {"ShakeMoveEx(\"n\", 10, #1, 2, 3, 4, 5, 6, true, Dec2);", "6:40004@n 25:10000"},
      {"BezierMove(\"n\", 10, (0,0){1,1}{2,2}(3,3), false);", "6:40005@n"},
      {"HermiteMove(\"n\", 10, (0,0){1,1}(2,2){3,3}, true);", "6:40006@n 25:10000"},
      {"BezierMoveEx(\"n\", 10, (0,0){1,1}{2,2}(3,3), false, Acc3);", "6:40005@n"},
      {"HermiteMoveEx(\"n\", 10, (0,0){1,1}(2,2){3,3}, false, Dec3);", "6:40006@n"},
      {"Rotate(\"n\", 10, 90, false);", "7:40010@n"},
      {"RotateEx(\"n\", 10, @90, true, Linear);", "7:40010@n 25:10000"},
      {"Zoom(\"n\", 10, 1000, false);", "5:40009@n"},
      {"ZoomEx(\"n\", 10, 500, 2000, true, AccSin);", "5:40009@n 25:10000"},
      {"Opaque(\"n\", 10, 500, false);", "4:40013@n"},
      {"OpaqueEx(\"n\", 10, @-500, false, DecSin);", "4:40013@n"},
      {"DrawEffect(\"n\", 10, \"DitherHatch\", 0, 1000);", "3:50016@n"},
      {"DrawEffectEx(\"n\", 10, \"DitherRandom\", 0, 1000, AccSig);", "3:50016@n"},
      {"Request(\"n\", \"Show\");", "24:30012"},
      {"SetHitable(\"n\", true);", "2:40014@n"},
      {"SoundLoad(SE1, \"s.wav\");", "24:30014"},
      {"SoundPlay(SE1, \"s.wav\");", "24:30014 24:30014"},
      {"SoundPlayEx(SE1, \"s.wav\", 1000, 0, 1000, true);", "24:30014 24:30014"},
      {"SoundContinue(SE1, \"s.wav\");", "24:30014 24:30014"},
      {"SoundContinueEx(SE1, \"s.wav\", 1000, 0, 1000, true);", "24:30014 24:30014"},
      {"SoundSynchronizePlay(BGM, \"s.ogg\");", "24:30014 24:30014 24:30004"},
      {"SoundSynchronizePlayEx(BGM, \"s.ogg\", 1000, 0, 1000, false);", "24:30014 24:30014 24:30004"},
      {"SoundUnsynchronize();", "24:30017"},
      {"SoundStop(SE1);", "24:30014"},
      {"SoundPause(SE1);", "24:30014"},
      {"SoundResume(SE1);", "24:30014"},
      {"SoundVolume(SE1, 10, 500);", "24:30014"},
      {"SoundPan(SE1, 10, 500);", "24:30014"},
      {"SoundFrequency(SE1, 10, 500);", "24:30014"},
      {"SoundLoop(SE1, true);", "24:30014"},
      {"wait 10;", "25:10000"},
      {"Wait(10);", "25:10000"},
      {"WaitKey();", "23:30007"},
      {"WaitAction(\"n\");", "23:30005"},
      {"WaitMove(\"n\");", "23:30005"},
      {"WaitZoom(\"n\");", "23:30005"},
      {"WaitRotate(\"n\");", "23:30005"},
      {"WaitOpaque(\"n\");", "23:30005"},
      {"WaitEffect(\"n\");", "23:30005"},
      {"WaitPlay(SE1);", "26:2147483652"},
      {"WaitVolume(SE1);", "23:30006"},
      {"WaitPan(SE1);", "23:30006"},
      {"WaitFrequency(SE1);", "23:30006"},
      {"Operate(@0 = 1);", "26:2147483648"},
      {"System(\"Go\");", "24:30013"},
      {"Draw();", "24:30004"},
      {"DebugOut(\"text\");", ""},
      {"SetChip(\"n\", 1, 2, 3, 4);", "11:50013@n"},
      {"AddText(\"n\", \"text\");", "16:50020@n"},
      {"ClearText(\"n\");", "16:50021@n"},
      {"SetBaseTextInterval(40);", ""},
      {"SetTimeCritical(true);", "24:30003"},
      {"PlaySound(\"s.wav\");", "24:30014 24:30014"},
      {"PlayMusic(\"m.ogg\");", "24:30014 24:30014"},
      {"PlayCD(3);", "21:20009"},
      {"SetKeyControl(\"n\", 1, \"a\", \"b\", \"c\", \"d\");", "2:40028@n"},
      {"SetSampling(\"n\", \"Nearest\");", "2:40026@n"},
  };
  // A set, since some words have two cases, such as CreateEffect.
  std::set<std::string> covered;
  for (const CommandCase& c : cases) {
    // EXPECT lets the loop go on after a mismatch, and the streamed statement tells which case
    // failed.
    EXPECT_EQ(Entries(c.statement), c.entries) << c.statement;
    std::string word = c.statement;
    // Cuts the statement at its first blank, "(" or ";": "wait 10;" gives wait, "Wait(10);" gives
    // Wait and "return;" gives return. Case is kept, so wait and Wait count as two words.
    word = word.substr(0, word.find_first_of(" (;"));
    covered.insert(word);
  }
  for (const auto& [word, command] : GetScenarioCommands()) {
    // These two words are in the table but have no case here. For scene_shift the compiler answers
    // that the word is reserved and is no command.
    if (word != "scene_call" && word != "scene_shift") {
      // A set counts 0 or 1, so 1 means that at least one case above starts with the word.
      EXPECT_EQ(covered.count(word), 1u) << word;
    }
  }
}

// The flag is read while compiling, not only while playing: the same words that gave entries above
// give none here.
TEST(ScenarioCommands, WithoutSoundTheSoundCommandsCompileToNothing) {
  // Named off, but it is the same guard: it clears the flag now and puts the old value back at the
  // end.
  const SoundOn off(false);
  // All six statements share one page, so a single entry from any of them breaks the comparison.
  // The waits vanish along with the plays, and no entry is left waiting for a channel.
  EXPECT_EQ(Entries("SoundPlay(SE1, \"s.wav\"); WaitPlay(SE1); SoundVolume(BGM, 1, 1); PlayCD(1); WaitPan(All);"
                    " PlayMusic(\"m.ogg\");"),
            "");
  // The exception: this word gives the same entry with the flag on or off.
  EXPECT_EQ(Entries("SoundUnsynchronize();"), "24:30017");
}

// The index counts entries as Entries prints them, so a plain placement takes three places.
// Casting to a reference throws std::bad_cast when the entry has another type, which fails the
// test instead of reading a wrong object.
template <typename T>
const T& InstructionAt(const CScriptClass& compiled, int index) {
  return dynamic_cast<const T&>(MainOf(compiled).GetCodeEntry(index)->GetInstruction());
}

// Sound entries are nested: the outer channel instruction holds the channel name and the inner one
// the value. Both casts throw on a mismatch, so T must be the inner type.
template <typename T>
const T& SubAt(const CScriptClass& compiled, int index) {
  return dynamic_cast<const T&>(InstructionAt<CChannelInstruction>(compiled, index).GetSubInstruction());
}

// Script levels run from 0 to 1000. Volume goes through a decibel scale on its way to the
// instruction, while frequency is a plain ratio to 1000.
TEST(ScenarioCommands, SoundLevelsGoThroughDecibels) {
  const SoundOn sound;
  // SoundPlayEx, SoundContinue and PlayMusic take two entries each, 0 to 5; the four single
  // commands that follow are entries 6 to 9. Adding a statement in the middle shifts the indexes
  // below.
  const auto compiled = test::CompilePage(
      "SoundPlayEx(SE1, \"a.wav\", 500, 1000, 250, false);"
      "SoundContinue(VOICE_All, \"b.ogg\");"
      "PlayMusic(\"c.ogg\");"
      "SoundVolume(BGM2, 1000, 0);"
      "SoundPan(SE0, 500, 1000);"
      "SoundFrequency(SE0, 500, 800);"
      "SoundLoop(SE0, false);");
  const auto& play = SubAt<CSoundPlayInstruction>(*compiled, 1);
  // Half the level is far less than half the amplitude: 500 becomes -50 dB, and 10^(-50/20) =
  // 10^-2.5, about 0.00316.
  EXPECT_NEAR(play.GetVolume(), std::pow(10.0, -2.5), 1e-6);
  EXPECT_NEAR(play.GetPan(), 1.0, 1e-6) << "1000 pans hard right";
  // No decibels here: 250 / 1000 = 0.25.
  EXPECT_NEAR(play.GetFrequency(), 0.25, 1e-9);
  // The last argument false asks for a single run; PlayMusic below gets the repeating flow without
  // being asked.
  EXPECT_EQ(play.GetFlow(), kSoundFlowOnce);
  EXPECT_EQ(play.GetOverlap(), kSoundOverlapReplay);
  EXPECT_EQ(InstructionAt<CChannelInstruction>(*compiled, 0).GetChannels(), "SE1");

  // The continue mode has to reach the load as well as the play after it, so both entries are
  // checked.
  const auto& keep = SubAt<CSoundLoadInstruction>(*compiled, 2);
  EXPECT_EQ(keep.GetOverlap(), kSoundOverlapContinue);
  EXPECT_EQ(SubAt<CSoundPlayInstruction>(*compiled, 3).GetOverlap(), kSoundOverlapContinue);
  // SoundContinue has no loop argument, hence the automatic flow rather than once or repeat.
  EXPECT_EQ(SubAt<CSoundPlayInstruction>(*compiled, 3).GetFlow(), kSoundFlowAuto);
  // The script word VOICE_All turns into a pattern with "*", while SE1 above stays as written.
  EXPECT_EQ(InstructionAt<CChannelInstruction>(*compiled, 3).GetChannels(), "VOICE*");

  // PlayMusic names no channel in the script; the compiler supplies BGM0.
  EXPECT_EQ(InstructionAt<CChannelInstruction>(*compiled, 4).GetChannels(), "BGM0");
  EXPECT_EQ(SubAt<CSoundPlayInstruction>(*compiled, 5).GetFlow(), kSoundFlowRepeat);

  const auto& volume = SubAt<CScenarioVolumeFade>(*compiled, 6);
  // The fade keeps its target on the decibel scale, in hundredths: level 0 is -10000, or -100 dB.
  // The play instruction above holds an amplitude instead, so the two getters cannot be compared
  // directly.
  EXPECT_EQ(volume.GetTarget(), -10000);
  // 0x80000002 is above the largest int32_t, so the cast writes the same bits as the signed value
  // -2147483646.
  EXPECT_EQ(volume.GetTypeId(), static_cast<int32_t>(0x80000002u));
  EXPECT_NEAR(SubAt<CScenarioPanFade>(*compiled, 7).GetTarget(), 1.0, 1e-6);
  EXPECT_NEAR(SubAt<CSoundFrequencyFade>(*compiled, 8).GetTarget(), 0.8, 1e-9);
  EXPECT_EQ(SubAt<CSoundFlowInstruction>(*compiled, 9).GetFlow(), kSoundFlowOnce);
}

// The button takes entries 0 to 2 and each later statement one, so the effects are 3 and 4, the
// wait 5, the flag 6 and the timed wait 7.
TEST(ScenarioCommands, ValuesOfTheOtherInstructions) {
  const auto compiled = test::CompilePage(
      "CreateButton(\"b\", 3, 0, 0, \"\");"
      "DrawEffect(\"b\", 10, \"DitherHatch\", 0, 1000);"
      "DrawEffectEx(\"b\", 10, \"DitherRandom\", 0, 500, Acc2);"
      "WaitRotate(\"b\");"
      "SetTimeCritical(true);"
      "wait 0;");
  // The action of a create entry carries a prototype node, and the checks read the values that the
  // command gave to it.
  const auto& create = dynamic_cast<const CCreateEntry&>(InstructionAt<CActionInstruction>(*compiled, 0).GetAction());
  EXPECT_EQ(create.GetName(), "b");
  EXPECT_EQ(create.GetPrototype().GetScriptVersion(), 100);
  const auto effect = [&](int index) {
    return dynamic_cast<const CTransformEffect&>(InstructionAt<CActionInstruction>(*compiled, index).GetAction()).GetName();
  };
  // The script name is translated: DitherHatch goes in and DitherRegular comes out, while
  // DitherRandom passes unchanged.
  EXPECT_EQ(effect(3), "DitherRegular");
  EXPECT_EQ(effect(4), "DitherRandom");
  // Six wait words share the entry 23:30005, so the table test cannot tell them apart; the group
  // does, and WaitRotate has 4.
  EXPECT_EQ(InstructionAt<CWaitDecorInstruction>(*compiled, 5).GetGroup(), 4);
  EXPECT_EQ(InstructionAt<CWaitDecorInstruction>(*compiled, 5).GetPath(), "b");
  EXPECT_TRUE(InstructionAt<CTimeCriticalInstruction>(*compiled, 6).GetFlag());
  // A wait of zero still emits its entry; it is not dropped as a no-op.
  EXPECT_EQ(InstructionAt<CWaitTimeInstruction>(*compiled, 7).GetTime(), 0);
}

// The scenario's dynamic text: white bold text with a black shadow, hanging closing marks;
// AddText gives its markup with no id.
TEST(ScenarioCommands, DynamicTextsAndTheirText) {
  const auto compiled = test::CompilePage(
      "CreateDynamicText(\"t\", 2, 0, 0, 300, 100);"
      "AddText(\"t\", \"a<W>b\");");
  const auto& create = dynamic_cast<const CCreateEntry&>(InstructionAt<CActionInstruction>(*compiled, 0).GetAction());
  const auto& text = dynamic_cast<const CDynamicTextNode&>(create.GetPrototype());
  EXPECT_EQ(text.GetScriptVersion(), 100);
  EXPECT_EQ(text.GetSettings().width, 300);
  EXPECT_EQ(text.GetSettings().height, 100);
  // The markup is left open, with no closing tags, as a start for the text that follows.
  EXPECT_EQ(text.GetSettings().baseText, "<FONT color=white shadow=black><B>");
  EXPECT_TRUE(text.GetSettings().hangEnabled);
  const auto& add = dynamic_cast<const CTextAddInstruction&>(InstructionAt<CActionInstruction>(*compiled, 3).GetAction());
  // The markup reaches the instruction as written; compiling does not interpret the tag.
  EXPECT_EQ(add.GetText(), "a<W>b");
  EXPECT_EQ(add.GetId(), "");
}

// The number is compared with the line field of the failure. It is no position in the script, as
// each statement here fits on one line.
struct BadWordCase {
  const char* statement;
  int line;
};

// SetBaseTextInterval acts on the compiler and emits no entry. It changes texts compiled after it
// and leaves earlier ones alone: the first keeps 100, the second gets 40.
TEST(ScenarioCommands, TextsTypeAtTheBaseIntervalCompiledBeforeThem) {
  const auto compiled = test::CompilePage(
      "CreateText(\"a\", 2, 10, 20, 300, 40, \"<B>x</B>\");"
      "SetBaseTextInterval(40);"
      "CreateText(\"b\", 0, 0, 0, 0, 0, \"y\");");
  // The return type is spelled out because plain auto would copy the node instead of referring to
  // the prototype inside compiled.
  const auto text = [&](int index) -> const CTextNode& {
    const auto& create =
        dynamic_cast<const CCreateEntry&>(InstructionAt<CActionInstruction>(*compiled, index).GetAction());
    return dynamic_cast<const CTextNode&>(create.GetPrototype());
  };
  const CTextNode& first = text(0);
  EXPECT_EQ(first.GetScriptVersion(), 100);
  EXPECT_EQ(first.GetText(), "<B>x</B>");
  EXPECT_EQ(first.GetBoxWidth(), 300);
  EXPECT_EQ(first.GetBoxHeight(), 40);
  EXPECT_TRUE(first.IsFixedWidth());
  EXPECT_EQ(first.GetFontState().size, 16);
  EXPECT_EQ(first.GetFontState().interval, 100);
  EXPECT_EQ(first.GetFontState().speed, 200);
  EXPECT_EQ(first.GetFontState().effect, 1);
  // Index 3, not 4: the first text takes entries 0 to 2 and the interval command takes none.
  EXPECT_EQ(text(3).GetFontState().interval, 40);
}

TEST(ScenarioCommands, BalloonsFitTheirTextAndTypeAtTheBaseInterval) {
  const auto compiled = test::CompilePage(
      "CreateBalloon(\"a\", 2, 10, 20, 300, 120, \"Cloud\", 7, \"x\");"
      "SetBaseTextInterval(40);"
      "CreateBalloonBieEx(\"b\", 0, 0, 0, 200, 100, \"Star\", invalid, \"y\", \"Shadow\", red, blue);");
  // The scenario's balloons animate their own entrance.
  const auto balloon = [&](int index) -> const CBalloonNode& {
    // The cast below goes to the scenario's own balloon class although the base is returned, so a
    // plain balloon would throw here.
    const auto& create =
        dynamic_cast<const CCreateEntry&>(InstructionAt<CActionInstruction>(*compiled, index).GetAction());
    return dynamic_cast<const CScenarioBalloonNode&>(create.GetPrototype());
  };
  const CBalloonNode& first = balloon(0);
  EXPECT_EQ(first.GetScriptVersion(), 100);
  const BalloonSettings& a = first.GetSettings();
  EXPECT_EQ(a.shape.GetName(), "Cloud");
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 120);
  // The seed and its flag go together: 7 sets both, while the word invalid leaves seedGiven false,
  // as the second balloon shows.
  EXPECT_TRUE(a.seedGiven);
  EXPECT_EQ(a.seed, 7);
  EXPECT_EQ(a.rimEffect, 3);
  // Colours hold alpha in the top byte, then red, green and blue. 0xF2 is 242 of 255, so the
  // default body is white and slightly see-through.
  EXPECT_EQ(a.bodyColor, 0xF2FFFFFFu);
  EXPECT_EQ(a.rimColor, 0xFF000000u);
  EXPECT_FALSE(a.tail);
  EXPECT_FALSE(first.IsAutoWidth());
  EXPECT_FALSE(first.GetSampling());
  // The const is cast away just to reach the text node; the test reads it and changes nothing.
  const CTextNode& firstText = const_cast<CBalloonNode&>(first).GetTextNode();
  EXPECT_EQ(firstText.GetText(), "x");
  EXPECT_EQ(firstText.GetScriptVersion(), 100);
  EXPECT_EQ(firstText.GetFontState().size, 16);
  EXPECT_EQ(firstText.GetFontState().interval, 100);
  const CBalloonNode& second = balloon(3);
  EXPECT_FALSE(second.GetSettings().seedGiven);
  EXPECT_EQ(second.GetSettings().rimEffect, 4);
  // The word red with full alpha: FF, FF, 00, 00.
  EXPECT_EQ(second.GetSettings().bodyColor, 0xFFFF0000u);
  EXPECT_TRUE(second.GetSampling());
  CBalloonNode& secondNode = const_cast<CBalloonNode&>(second);
  // The Bie commands set sampling on the balloon and on the text inside it; the plain balloon
  // above has it off.
  EXPECT_TRUE(secondNode.GetTextNode().GetSampling());
  EXPECT_EQ(secondNode.GetTextNode().GetFontState().interval, 40);
}

// Words are matched with their case: "normal", "shadow" and "ellipse" are refused although Normal,
// Shadow and Ellipse exist.
TEST(ScenarioCommands, BadWordsAreRefusedWhileCompiling) {
  const BadWordCase cases[] = {
      {"CreateColorEx(\"n\", 0, 0, 0, 1, 1, red, \"normal\");", 479},
      {"CreateImageEx(\"n\", 0, 0, 0, \"i.png\", \"Darken\");", 560},
      {"CreateAnimationEx(\"n\", 0, 0, 0, \"a.png\", \"\");", 638},
      {"CreateFrameEx(\"n\", 0, 0, 0, \"f.png\", \"Glow\", red, 1);", 694},
      {"CreateOutlineEx(\"n\", 0, 0, 0, 1, 1, \"shadow\", red, 1);", 753},
      {"CreateEffect(\"n\", 0, 0, 0, 1, 1, \"snow\");", 803},
      {"SetSampling(\"n\", \"Linear\");", 2173},
      {"CreateBalloon(\"n\", 0, 0, 0, 90, 60, \"ellipse\", invalid, \"a\");", 867},
      {"CreateBalloonEx(\"n\", 0, 0, 0, 90, 60, \"Elipse\", 1, \"a\", \"Fade\", red, blue);", 914},
      {"CreateBalloonEx(\"n\", 0, 0, 0, 90, 60, \"Ellipse\", 1, \"a\", \"Glow\", red, blue);", 918},
      {"CreateBalloonBie(\"n\", 0, 0, 0, 90, 60, \"\", 1, \"a\");", 2207},
      {"CreateBalloonBieEx(\"n\", 0, 0, 0, 90, 60, \"Star2\", 1, \"a\", \"Fade\", red, blue);", 2256},
      {"CreateBalloonBieEx(\"n\", 0, 0, 0, 90, 60, \"Star\", 1, \"a\", \"fade\", red, blue);", 2260},
  };
  for (const BadWordCase& c : cases) {
    const test::CScenarioFailure failure = test::CompilePageFailure(c.statement);
    EXPECT_EQ(failure.caption, "Sintax Error") << c.statement;
    EXPECT_EQ(failure.fileCode, 30003) << c.statement;
    // The line separates refusals within one command: for CreateBalloonEx a bad shape gives 914
    // and a bad effect 918.
    EXPECT_EQ(failure.line, c.line) << c.statement;
  }
  // The counterpart of the "Glow" case: the same command with an accepted word compiles, so the
  // word alone caused the refusal.
  EXPECT_EQ(Entries("CreateFrameEx(\"n\", 0, 0, 0, \"f.png\", \"Shadow\", red, 1);"), kPlaced);
}

// An effect without a name compiles; the node it places fails when it starts.
TEST(ScenarioCommands, AnEffectWithoutANameFailsWhenItStarts) {
  const auto compiled = test::CompilePage("CreateEffect(\"n\", 0, 0, 0, 5, 5, \"\");");
  const auto& create = dynamic_cast<const CCreateEntry&>(InstructionAt<CActionInstruction>(*compiled, 0).GetAction());
  // Works on a copy, as the prototype belongs to the compiled code and is const.
  const std::unique_ptr<CNodeBase> node = create.GetPrototype().Clone();
  // Compiling succeeded above, so the error has to come from Start, with exactly these two
  // numbers.
  ExpectInternalError([&] { node->Start(); }, 20047, 183);
}

}  // namespace
}  // namespace kvq
