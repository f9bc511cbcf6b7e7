// Scenario and flow-file mistakes as kvqrun shows them while the demo is played: the box, and
// under it the file, the line and what was refused, as kvqscript prints them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

// Plays a copy of the demo with one or more files spoiled and compares what kvqrun prints to
// stderr with the exact words expected, and in the larger tests with what kvqscript's checker says
// of the same files. PlayWith hands its one file to PlayWithFiles, which builds the folder "demo",
// packs it into "game", runs kvqrun on "game" and leaves the exit code in m_code. The checker is
// then pointed at the unpacked "demo", so it has to run after the play that wrote that folder.
// Tables of cases drive the larger tests, and their expected line numbers are counted by hand from
// the script texts beside them.
class ScenarioErrorsRunTest : public testing::Test {
 protected:
  // The demo with one file of it replaced, packed as the game packs it; kvqrun clicks START and
  // answers what it printed to stderr. Sound plays into a capture, so that sound commands run.
  std::string PlayWith(const std::string& file, const std::string& text) { return PlayWithFiles({{file, text}}); }
  // The same with several files replaced, the input lines given, and loose files (a movie, say)
  // written into the packed game's folder.
  std::string PlayWithFiles(const std::vector<std::pair<std::string, std::string>>& files,
                            const std::string& input = "2000 click 400 320\n",
                            const std::vector<std::pair<std::string, std::string>>& looseFiles = {}) {
    // Both folders go first because a test calls this once per case on the same m_folder. A file
    // spoiled for one case would otherwise spoil the next, and the recursive copy below, given no
    // overwrite option, fails on files that already exist.
    fs::remove_all(Path("demo"));
    fs::remove_all(Path("game"));
    fs::copy(test::DemoDir(), Path("demo"), fs::copy_options::recursive);
    // Written over the fresh copy and before packing, so both the packed game and the later
    // kvqscript check of "demo" see the replaced text.
    for (const auto& [file, text] : files) m_folder.WriteFile("demo/" + file, text);
    PackGame(Path("demo"), Path("game"), CPackFolderOptions());
    // Loose files go into "game" after packing, so they lie beside the archives and not in them.
    // "demo" never gets them, so a check of "demo" still reports such a file as lacking.
    for (const auto& [file, bytes] : looseFiles) m_folder.WriteFile("game/" + file, bytes);
    // kvqrun runs inside this process, and every case packs to the same path "game". An archive
    // index kept from the case before would describe files that have since been replaced.
    ClearPackIndexCaches();
    m_folder.WriteFile("input.txt", input);
    std::ostringstream out, err;
    // The click comes at 2000 and the run ends at 3000, which leaves the story about 1000 ms to
    // reach its mistake. A case with longer waits before the mistake would end without its box.
    m_code = RunKvqrun({Path("game"), "--ms", "3000", "--input", Path("input.txt"), "--audio", Path("out.wav")}, out,
                       err);
    ClearPackIndexCaches();
    // The box was answered to go on, which silences load errors for the rest of the process.
    ResetErrorBoxFlags();
    // Only stderr is handed back, as the box and its detail line are printed there; what goes to
    // out is dropped.
    return err.str();
  }
  // Joins without adding a separator, so it relies on GetPath() ending in one. Otherwise
  // Path("demo") would not name the folder that WriteFile("demo/...") fills.
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  // googletest makes a new fixture for each TEST_F, so tests do not share this folder, but the
  // cases looped over within one test do.
  CTempGameFolder m_folder;
  // Exit code of the latest play, overwritten by each call; read it before playing again.
  int m_code = 0;
};

TEST_F(ScenarioErrorsRunTest, AScenarioMistakeNamesItsLineAndWhat) {
  const std::string err = PlayWith("sc/ch1.txt", "page Main {\n  CreateColor(\"c\", 0, 0, 0, 8, 8, bleu);\n}\n");
  EXPECT_EQ(m_code, 3) << err;
  EXPECT_NE(err.find("box: Pavane - Sintax Error: "), std::string::npos) << err;
  // The leading newline pins "detail:" to the start of a line. The message is matched in two
  // pieces, here up to "a colour word" and below from "found", so the words between them may
  // change without failing the test.
  EXPECT_NE(err.find("\ndetail: sc/ch1.txt:2: CreateColor argument COLOUR: expected a colour word"), std::string::npos)
      << err;
  EXPECT_NE(err.find("found \"bleu\"\n"), std::string::npos) << err;
}

TEST_F(ScenarioErrorsRunTest, AFlowFileMistakeNamesItsLineAndWhat) {
  const std::string err = PlayWith("System/Scene.txt", "scene {\n  [prologue] KVQ(\"../sc/ch1.txt\")\n}\n");
  EXPECT_EQ(m_code, 3) << err;
  EXPECT_NE(err.find("box: Pavane - Sintax Error: "), std::string::npos) << err;
  EXPECT_NE(err.find("\ndetail: System/Scene.txt:3: KVQ: expected \";\" to end the statement, found \"}\"\n"),
            std::string::npos)
      << err;
}

// A picture or a sound that the archives do not hold shows its load-error box while the story
// runs, as before, and the detail line under it names the chapter line that asked for it, in a
// block too.
TEST_F(ScenarioErrorsRunTest, AMissingPictureOrSoundNamesTheLineThatAskedForIt) {
  // body is the inside of page Main only; the loop adds the two lines before it and the closing
  // brace.
  struct Case {
    const char* body;
    const char* code;
    const char* detail;
  };
  const Case cases[] = {
      {"  Wait(10);\n  CreateImage(\"Gone\", 0, 0, 0, \"cg/missing.png\");\n", "Code: QD47PX-1.0-20058-110 [00000000]",
       "detail: sc/ch1.txt:4: cannot read \"cg/missing.png\" from the archive \"cg.dat\""},
      {"  Wait(10);\n  PlayMusic(\"bgm/missing.ogg\");\n", "Code: QD47PX-1.0-10128-147 [000001F4]",
       "detail: sc/ch1.txt:4: cannot read \"bgm/missing.ogg\" from the archive \"bgm.dat\""},
      {"  if (@10 == 0) {\n    Wait(10);\n    SoundPlay(SE0, \"se/missing.ogg\");\n  }\n",
       "Code: QD47PX-1.0-10128-147 [000001F4]",
       "detail: sc/ch1.txt:5: cannot read \"se/missing.ogg\" from the archive \"se.dat\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The chapter lies in sc/, and paths are taken from the script's folder. With "#base_path" set
    // to ".." the name "cg/missing.png" leads to cg/ at the top of the game, and so to cg.dat,
    // rather than to sc/cg/.
    const std::string err = PlayWith("sc/ch1.txt", std::string("#base_path \"..\"\npage Main {\n") + c.body + "}\n");
    EXPECT_NE(err.find("box: Pavane - Load Error: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.code), std::string::npos) << err;
    // The match stops at "(it is missing", so the rest of that explanation is not pinned here.
    EXPECT_NE(err.find(std::string("\n") + c.detail + " (it is missing"), std::string::npos) << err;
  }
}

// Each mistake that stops the game, or leaves it waiting, as `kvqscript check --scenario --game`
// tells it and as the detail line under kvqrun's box tells it: the same file, line and words
// where both see it. A mistake that only the running game meets leaves the checker quiet; one
// that the game merely misbehaves on is a warning of the checker and no box. A text's markup is
// checked without the game too, but for the styles that only the game's definitions know.
TEST_F(ScenarioErrorsRunTest, EachMistakeIsToldTheSameByTheCheckerAndTheBox) {
  // The fields stand in the order the table fills them. plain comes last with a default, so an
  // entry that leaves it out is not tried without --game.
  struct Case {
    const char* file;
    std::string text;
    int checkCode;
    std::string check;   // kvqscript's stderr (a part of it where a box is printed)
    std::string detail;  // the detail line under kvqrun's box, or "" for a run without a box
    // What `kvqscript check --scenario` does without --game: not tried, the same as with it (the
    // file named as the command line gave it), or pass the file.
    enum { kNotTried, kSame, kPasses } plain = kNotTried;
  };
  // A chapter whose line 3 is the command (and line 4 the next, when it has two).
  const auto chapter = [](const std::string& commands) {
    return "page Main {\n  Wait(10);\n  " + commands + "\n  Wait(100);\n}\n";
  };
  // A chapter whose markup stops the game at line: the box's detail, told alike by the checker.
  const auto refusedMarkup = [&chapter](const std::string& commands, int line, const std::string& what,
                                        decltype(Case::plain) plain) {
    // The place is built once and used for both tools, so the box's detail and the checker's
    // detail cannot drift apart. It suits only mistakes the checker prints as a box with exit code
    // 1; those it reports on an "error:" or "warning:" line are written out in the table.
    const std::string place = "sc/ch1.txt:" + std::to_string(line) + ": " + what;
    return Case{"sc/ch1.txt", chapter(commands), 1, "\ndetail: " + place + "\n", place, plain};
  };
  const std::string twice =
      "the node \"n\" exists already (made at sc/ch1.txt:2): Delete it before making a node of that name again";
  const std::string noPages =
      "the scenario \"sc/ch1.txt\" has no page \"Main\" to run: it has no pages (the file is empty, or holds only "
      "comments or a byte-order mark)";
  const std::string noMain = "the scenario \"sc/ch1.txt\" has no page \"Main\" to run; its pages: Other";
  const std::string noPage = "the scenario \"sc/ch1.txt\" has no page \"Nowhere\" to run; its pages: Main";
  const std::string large = "\"@1024\" is past @1023: the variables are @0 to @1023";
  const std::string markup =
      "<FONT> size: \"abc\" is no value (a string needs quotes; colors are named, #RRGGBB or RGB(r, g, b))";
  // This and the next two are beginnings of commands, cut off just before the text argument. A
  // case adds the quoted text, the closing parenthesis and the semicolon.
  const std::string text = "CreateText(\"Line\", 0, 0, 0, 300, 40, ";
  const std::string balloon = "CreateBalloon(\"Line\", 10, 60, 420, 680, 140, \"PolyRect\", 3, ";
  const std::string dynamic = "CreateDynamicText(\"D\", 0, 0, 0, 300, 100);\n  AddText(\"D\", ";
  // In color=#FFE080 without quotes the value ends before the digits, so FFE080 is read as the
  // name of a next attribute, which then lacks its "=". The message therefore complains of an
  // attribute and not of a colour.
  const std::string quoted =
      "<FONT>: expected \"=\" after the attribute \"FFE080\", found \">\" (in a scenario, or a script of version 100, a "
      "value of more than one word is quoted: color='#FFE080')";
  const std::string wait =
      "<WAIT>: expected an attribute name or \">\", found \"800\"; <WAIT> takes time (the milliseconds, as <WAIT "
      "time=800>)";
  const std::string unclosed = "the tag </B> is not closed: expected \">\" before the end of the text";
  const std::string unknownTag =
      "\"<BLINK>\" is no tag of the text markup (its tags: WAIT, SPACE, BR, FONT, TYPE, B, I, U, S, RUBY, IMG, SOUND, "
      "and closing tags as </FONT>); \"&<\" writes the character \"<\"";
  const std::string notTaken = "<WAIT> takes no attribute \"size\"; it takes time (the milliseconds, as <WAIT time=800>)";
  const std::string effect =
      "<FONT> effect: \"Blink\" is no typing effect: one of Normal, Spit, Bang, Jump, Fade, Shutter, Flicker, Stretch, "
      "OffCenter, Rise, Wave, Spring, Splash";
  // The same list as for "Blink" with a suggestion at its end: "Bnag" is close to Bang, while
  // "Blink" is expected to get no suggestion.
  const std::string bang =
      "<FONT> effect: \"Bnag\" is no typing effect: one of Normal, Spit, Bang, Jump, Fade, Shutter, Flicker, Stretch, "
      "OffCenter, Rise, Wave, Spring, Splash (did you mean Bang?)";
  // The style names live in System/TextStyle.def, so this mistake can be told only with --game;
  // without it the same chapter has to pass.
  const std::string style = "<FONT> style: \"Nope\" is no style of TextStyle.def";
  const std::string paren = "\")\" closes no ruby \"(\" (\"&)\" writes the character \")\")";
  const std::string nested =
      "the ruby \"y\" opens inside the ruby \"x\", which is not closed yet: close it with </RUBY> first";
  const std::string picture =
      "<IMG> src: cannot read \"cg/nope.png\" from the archive \"cg.dat\" (it is missing, or the archive is missing or "
      "damaged)";
  // AddText's markup quotes differently from CreateText's. Here 'red' in single quotes is refused,
  // and a bare word such as white is taken, while effect='Blink' in a CreateText is read as the
  // value Blink.
  const std::string single =
      "<FONT> color: expected a value after \"=\", found \"'red'\" (a word, or a value in double quotes)";
  // The place in the demo's own System/Scene.txt of the entry that plays sc/ch1.txt. Adding or
  // removing a line above that entry in the demo means changing the 13 here.
  const std::string entry = "System/Scene.txt:13: ";
  const std::string why =
      ": each folder at the top of the game's folder is an archive of its own (cg/ is cg.dat), and a path is taken "
      "from the folder of its script unless #base_path names another";
  const std::string nestedFolder = "its folder \"sc/cg\" lies within another folder, where no archive is" + why;
  const std::string unclosedText =
      "CreateText: expected \")\" after the last argument TEXT, found \"Bg\" (the text that opens on line 3 is not "
      "closed on its line, so the next quote ends it)";
  const std::string comment =
      "expected the \"}\" that closes the \"{\" of line 1 (the \"/*\" of line 3 is never closed), found the end of the "
      "file";
  const std::string fontForm =
      " (each entry is \"NAME\", \"System\", \"FACE\" or \"NAME\", \"Custom\", \"FILE.rft\")";
  const std::string fontKind =
      "\"Sistem\" is no kind of font: \"System\" (a face of the system) or \"Custom\" (a raster font file) (did you "
      "mean System?)";
  const std::string styleKey =
      "\"italik\" is no key of a style: a style takes color, shadow, rim, size, bold, italic, strike, under, face, "
      "effect, speed, interval, sound (did you mean italic?)";
  const std::string leaving =
      "the node \"X\" exists already (made at sc/ch1.txt:2, still leaving after Request \"Exit\"): WaitAction(\"X\") "
      "before making a node of that name again";
  const std::string transition =
      "\"CircleCentre\" is no transition: one of the 79 transition names (LinearUp, CircleCenter, ...) (did you mean "
      "CircleCenter?)";
  // The box has the same words whether Sky was deleted or never made, but the checker tells the
  // two apart. A parent that this file itself deleted is an error with exit code 1; one that no
  // line here makes is a warning with code 0, since another file may have made it.
  const std::string noSky = "a node cannot be made at \"Sky/Star\": its parent \"Sky\" does not exist";
  const std::string noSound =
      "\"cg/room.png\" is no sound: the game plays .wav, .ogg and .avi files and .txt loop lists, and stops with a "
      "Sound Error on any other";
  // A middle part shared by the checker's warnings about unknown nodes. Each case adds what
  // follows, either that the line does nothing or that the game stops.
  const std::string unmade = "which no line of this file makes: unless another file made it";
  // "Circle" is the beginning of several names, so the suggestion lists five of them, where
  // "CircleCentre" above gets just one.
  const std::string circle =
      "\"Circle\" is no transition: one of the 79 transition names (LinearUp, CircleCenter, ...) (did you mean "
      "CircleTop, CircleBottom, CircleLeft, CircleRight or CircleCenter?)";
  const std::string curve =
      "MoveEx argument CURVE: expected one of the 11 curves (Linear, AccSin, DecSin, AccSig, DecSig, Acc2, Acc3, Acc4, "
      "Dec2, Dec3, Dec4) (did you mean DecSin?), found \"DecSine\"";
  const std::string snowy =
      "CreateEffect argument EFFECT: expected an effect name (Snow, SlowSnow, Rain, Bubble, Tunnel, Sphere, TVRaster "
      "and the others an effect node draws) (did you mean Snow?), found \"Snowy\"";
  // Exit code 1 goes with an "error:" line or a box from the checker, and 0 with warnings or
  // silence. An empty check means that nothing at all may be printed, and an empty detail that the
  // game must run without a box.
  const Case cases[] = {
      {"sc/ch1.txt", "page Main {\n  CreateNode(\"n\", 0, 0, 0);\n  CreateNode(\"n\", 0, 0, 0);\n}\n", 1,
       ("error: sc/ch1.txt:3: " + twice + "\n"), ("sc/ch1.txt:3: " + twice)},
      {"sc/ch1.txt", "page Main {\n  shift Nowhere;\n}\n", 1, ("error: sc/ch1.txt:2: " + noPage + "\n"),
       ("sc/ch1.txt:2: " + noPage)},
      {"sc/ch1.txt", "page Main {\n  call Nowhere;\n}\n", 1, ("error: sc/ch1.txt:2: " + noPage + "\n"),
       ("sc/ch1.txt:2: " + noPage)},
      // The box names the flow entry that plays the file.
      {"sc/ch1.txt", "page Other {\n  Draw();\n}\n", 1, ("error: sc/ch1.txt: " + noMain + "\n"), entry + noMain},
      {"sc/ch1.txt", "", 1, ("error: sc/ch1.txt: " + noPages + "\n"), entry + noPages},
      {"sc/ch1.txt", "\xEF\xBB\xBF", 1, ("error: sc/ch1.txt: " + noPages + "\n"), entry + noPages},
      {"sc/ch1.txt", "// a chapter to come\n", 1, ("error: sc/ch1.txt: " + noPages + "\n"), entry + noPages},
      {"sc/ch1.txt", "page Main {\n  Operate(@1 = 7 / @2);\n}\n", 0, "",
       "sc/ch1.txt:2: a division by zero (the divisor is 0)"},
      {"sc/ch1.txt", "page Main {\n  Operate(@1 = 7 % @2);\n}\n", 0, "",
       "sc/ch1.txt:2: a remainder by zero (the divisor is 0)"},
      {"sc/ch1.txt", "page Main {\n  Operate(@1 = @1024);\n}\n", 0,
       "warning: sc/ch1.txt:2: @1024 is past @1023 and stops the game when it is read or written\n",
       ("sc/ch1.txt:2: " + large)},
      {"sc/ch1.txt", "page Main {\n  if (x == 1) Draw();\n}\n", 0,
       "warning: sc/ch1.txt:2: x is no variable and reads 0 (the variables are @N and $N)\n", ""},
      {"sc/ch1.txt", "page Main {\n  SoundStop(SE_ALL);\n  SoundStop(BGM);\n  SoundStop(BGM99);\n  SoundStop(VOICE_All);\n}\n", 0,
       "warning: sc/ch1.txt:2: SE_ALL is the channel SE0 (did you mean SE_All?)\n"
       "warning: sc/ch1.txt:3: BGM is the channel BGM0 (a channel is BGM, SE or VOICE with its number)\n",
       ""},
      {"sc/ch1.txt",
       "page Main {\n  CreateBalloon(\"Line\", 10, 60, 420, 680, 140, \"PolyRect\", 3, \"Hi\");\n"
       "  Request(\"Line\", \"Exitt\");\n  Delete(\"Line\");\n}\n",
       0,
       "warning: sc/ch1.txt:3: Request \"Exitt\" does nothing to \"Line\", made by CreateBalloon: it takes Exit, Show, "
       "Enter, Erase, TapEnter, ExpandEnter, BoundEnter, ShockEnter, Soft, UnSoft, OnSelect_UnFocus, KillFocus, UnZoom, "
       "OnSelect_Focus, SetFocus, Zoom, OnSelect_Select, Select, Vanish, OnSelect_UnSelect, Unselect or Drop (did you "
       "mean Exit?)\n",
       ""},
      {"System/Font.def", "\"Talk\", \"System\", \"Sans\"\n\"Loud\" \"System\", \"Sans\"\n", 1,
       "\ndetail: System/Font.def:2: expected \",\" after the font name \"Loud\", found the text \"System\"" + fontForm +
           "\n",
       "System/Font.def:2: expected \",\" after the font name \"Loud\", found the text \"System\"" + fontForm},
      {"System/Font.def", "\"Gothic\", \"System\", \"G\"\n\"Mincho\", \"Sistem\", \"M\"\n\"G\", \"System\", \"G\"\n", 1,
       "\ndetail: System/Font.def:2: " + fontKind + "\n", "System/Font.def:2: " + fontKind},
      {"System/TextStyle.def", "style Talk { size = 20 }\nstyle Whisper : Talk {\n  italik = true }\n", 1,
       "\ndetail: System/TextStyle.def:3: " + styleKey + "\n", "System/TextStyle.def:3: " + styleKey},
      {"sc/ch1.txt",
       "page Main {\n  CreateBalloon(\"X\", 10, 60, 420, 680, 140, \"PolyRect\", 3, \"one\");\n  Wait(100);\n"
       "  Request(\"X\", \"Exit\");\n  CreateBalloon(\"X\", 10, 60, 420, 680, 140, \"PolyRect\", 3, \"two\");\n}\n",
       0,
       "warning: sc/ch1.txt:5: \"X\" is created again while it may still be leaving after Request \"Exit\": "
       "WaitAction(\"X\") first\n",
       "sc/ch1.txt:5: " + leaving},
      refusedMarkup(text + "\"<FONT size=abc>hi</FONT>\");", 3, markup, Case::kSame),
      refusedMarkup(text + "\"<FONT color=#FFE080>hi</FONT>\");", 3, quoted, Case::kSame),
      refusedMarkup(balloon + "\"<WAIT 800>hi\");", 3, wait, Case::kSame),
      refusedMarkup(text + "\"<B>hi</B\");", 3, unclosed, Case::kSame),
      refusedMarkup(balloon + "\"<BLINK>hi</BLINK>\");", 3, unknownTag, Case::kSame),
      refusedMarkup(text + "\"<WAIT size=3>hi\");", 3, notTaken, Case::kSame),
      refusedMarkup(text + "\"<FONT effect='Blink'>hi\");", 3, effect, Case::kSame),
      refusedMarkup(balloon + "\"<FONT effect=Bnag>hi\");", 3, bang, Case::kSame),
      refusedMarkup(text + "\"<FONT style='Nope'>hi\");", 3, style, Case::kPasses),
      refusedMarkup(dynamic + "\"<FONT color=white>ok)\");", 4, paren, Case::kSame),
      refusedMarkup(dynamic + "\"<FONT color='red'>ok\");", 4, single, Case::kSame),
      {"sc/ch1.txt", chapter(text + "\"<RUBY text='x'>a<RUBY text='y'>b\");"), 1,
       "error: sc/ch1.txt:3: " + nested + "\n", "sc/ch1.txt:3: " + nested, Case::kSame},
      {"sc/ch1.txt", "#base_path \"..\"\n" + chapter(balloon + "\"<IMG src='cg/nope.png'>\");"), 0,
       "warning: sc/ch1.txt:4: the game holds no \"cg/nope.png\"\n", "sc/ch1.txt:4: " + picture, Case::kPasses},
      {"sc/ch1.txt", "page Main {\n  Draw();\n  /* later\n  Draw();\n}\n", 1,
       "\ndetail: sc/ch1.txt:6: " + comment + "\n", "sc/ch1.txt:6: " + comment},
      {"System/Scene.txt",
       "#base_path \"../sc\"\nscene {\n  if (@1 / @2 == 0) {\n    [prologue] KVQ(\"ch1.txt\");\n  }\n}\n", 0, "",
       "System/Scene.txt:3: the flow condition \"@1 / @2 == 0\": a division by zero (the divisor is 0)"},
      {"sc/ch1.txt", "page Main {\n  CreateColor(\"c\", 0, 0, 0, 8, 8, white);\n  DrawEffect(\"c\", 500, \"CircleCentre\", 0, 1000);\n}\n",
       1, "\ndetail: sc/ch1.txt:3: DrawEffect: " + transition + "\n", "sc/ch1.txt:3: DrawEffect: " + transition},
      {"sc/ch1.txt",
       "page Main {\n  CreateNode(\"Sky\", 0, 0, 0);\n  Delete(\"Sky\");\n  CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, "
       "white);\n}\n",
       1, "error: sc/ch1.txt:4: " + noSky + " (deleted at sc/ch1.txt:3)\n", "sc/ch1.txt:4: " + noSky},
      {"sc/ch1.txt", "page Main {\n  CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);\n}\n", 0,
       "warning: sc/ch1.txt:2: CreateColor makes \"Sky/Star\" in \"Sky\", " + unmade +
           " and left it, the game stops here\n",
       "sc/ch1.txt:2: " + noSky},
      {"sc/ch1.txt", "#base_path \"..\"\npage Main {\n  Wait(10);\n  PlayMusic(\"cg/room.png\");\n}\n", 1,
       "error: sc/ch1.txt:4: PlayMusic argument FILE: " + noSound + "\n", "sc/ch1.txt:4: " + noSound},
      {"sc/ch1.txt", "page Main {\n  if (@20 = 1) Draw();\n}\n", 0,
       "warning: sc/ch1.txt:2: the condition \"@20 = 1\" assigns with \"=\": it sets the variable and reads the value "
       "set (to compare, write \"==\")\n",
       ""},
      {"sc/ch1.txt", "page Main {\n  AddText(\"Nobody\", \"hi\");\n  WaitAction(\"Nobody\");\n}\n", 0,
       "warning: sc/ch1.txt:2: AddText names \"Nobody\", " + unmade + ", the line does nothing\n"
       "warning: sc/ch1.txt:3: WaitAction names \"Nobody\", " + unmade + ", the line does nothing\n",
       ""},
      {"sc/ch1.txt", "page Main {\n  CreateColor(\"c\", 0, 0, 0, 8, 8, white);\n  DrawEffectEx(\"c\", 500, \"Circle\", 0, 1000, Acc2);\n}\n",
       1, "\ndetail: sc/ch1.txt:3: DrawEffectEx: " + circle + "\n", "sc/ch1.txt:3: DrawEffectEx: " + circle},
      // Paths: named from the game's folder in the game maker's case, with the archive the game
      // looked in, or why no archive can hold the file where the path leads.
      {"sc/ch1.txt", "#base_path \"..\"\n#include \"common.txt\"\npage Main {\n  Draw();\n}\n", 1,
       "\ndetail: sc/ch1.txt:2: cannot read \"common.txt\": it lies at the top of the game's folder, where no archive "
       "is" + why + "\n",
       "sc/ch1.txt:2: cannot read \"common.txt\": it lies at the top of the game's folder, where no archive is" + why},
      {"sc/ch1.txt", "page Main {\n  CreateImage(\"R\", 0, 0, 0, \"cg/room.png\");\n  Wait(10);\n}\n", 0,
       "warning: sc/ch1.txt:2: the game holds no \"sc/cg/room.png\": " + nestedFolder + "\n",
       "sc/ch1.txt:2: cannot read \"sc/cg/room.png\": " + nestedFolder},
      {"System/Scene.txt", "#base_path \"../sc\"\nscene {\n  [p] KVQ(\"sc/ch1.txt\");\n}\n", 0, "",
       "System/Scene.txt:3: cannot read \"sc/sc/ch1.txt\": its folder \"sc/sc\" lies within another folder, where no "
       "archive is" + why},
      {"System/Scene.txt", "scene {\n  [p] KVQ(\"ch1.txt\");\n}\n", 0, "",
       "System/Scene.txt:2: cannot read \"System/ch1.txt\" from the archive \"System.dat\" (it is missing, or the "
       "archive is missing or damaged)"},
      // A text whose quote is not closed on its line ends at the next quote.
      {"sc/ch1.txt",
       "page Main {\n  CreateColor(\"Bg\", 0, 0, 0, 8, 8, white);\n  CreateText(\"T\", 0, 0, 0, 300, 40, "
       "\"\xE3\x81\xBE\xE3\x81\xA0);\n  Delete(\"Bg\");\n}\n",
       1, "\ndetail: sc/ch1.txt:4: " + unclosedText + "\n", "sc/ch1.txt:4: " + unclosedText, Case::kSame},
      // Full-width parentheses join the word, which compiles to nothing.
      {"sc/ch1.txt", "page Main {\n  Wait\xEF\xBC\x88" "500\xEF\xBC\x89;\n}\n", 0,
       "warning: sc/ch1.txt:2: unknown command word Wait\xEF\xBC\x88" "500\xEF\xBC\x89 compiles to nothing: its "
       "\"\xEF\xBC\x88\", \"\xEF\xBC\x89\" are full-width characters, where ASCII \"(\", \")\" are meant (Wait(500))\n",
       "", Case::kSame},
      // Writing a variable past 1023 stops the game as reading one does.
      {"sc/ch1.txt", "page Main {\n  Operate(@2000 = 1);\n}\n", 0,
       "warning: sc/ch1.txt:2: @2000 is past @1023 and stops the game when it is read or written\n",
       "sc/ch1.txt:2: \"@2000\" is past @1023: the variables are @0 to @1023", Case::kSame},
      {"sc/ch1.txt", chapter("CreateColor(\"c\", 0, 0, 0, 8, 8, white);\n  MoveEx(\"c\", 500, 1, 1, false, DecSine);"), 1,
       "\ndetail: sc/ch1.txt:4: " + curve + "\n", "sc/ch1.txt:4: " + curve, Case::kSame},
      {"sc/ch1.txt", chapter("CreateEffect(\"e\", 0, 0, 0, 8, 8, \"Snowy\");"), 1,
       "\ndetail: sc/ch1.txt:3: " + snowy + "\n", "sc/ch1.txt:3: " + snowy, Case::kSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Has to come before the checks below, as it also writes the "demo" folder they read.
    const std::string err = PlayWith(c.file, c.text);
    if (!c.detail.empty()) {
      // The newline at each end makes this match a whole line, so words added after the expected
      // message fail the test.
      EXPECT_NE(err.find(std::string("\ndetail: ") + c.detail + "\n"), std::string::npos) << err;
      // The first and the last "box:" are at the same position only if there is no second one.
      // This would hold with no box too, so it is the detail line above that shows the mistake was
      // told.
      EXPECT_EQ(err.find("box:"), err.rfind("box:")) << "one mistake, one box\n" << err;
    } else {
      EXPECT_EQ(err.find("box:"), std::string::npos) << err;
    }
    // The scenario checked is sc/ch1.txt even when the case spoiled another file. A mistake in
    // Font.def or TextStyle.def still shows, because --game brings in the definitions, but one in
    // System/Scene.txt does not, so those cases expect code 0 and silence.
    const test::ToolRun check =
        test::Kvqscript({"check", "--scenario", Path("demo/sc/ch1.txt"), "--game", Path("demo")});
    EXPECT_EQ(check.code, c.checkCode) << check.err;
    // A box is checked by its detail line, the rest whole.
    if (c.check.starts_with("\ndetail: ")) {
      // A box prints more than its detail line, so only that line is looked for; warnings and
      // errors are compared in full in the other branch.
      EXPECT_NE(check.err.find(c.check), std::string::npos) << check.err;
    } else {
      EXPECT_EQ(check.err, c.check);
    }
    if (c.plain == Case::kNotTried) continue;
    // Runs on the same chapter with no game folder to look in, so nothing that depends on
    // definitions or archives can be told.
    const test::ToolRun plain = test::Kvqscript({"check", "--scenario", Path("demo/sc/ch1.txt")});
    if (c.plain == Case::kPasses) {
      EXPECT_EQ(plain.code, 0) << plain.err;
      EXPECT_EQ(plain.err, "");
      continue;
    }
    EXPECT_EQ(plain.code, c.checkCode) << plain.err;
    std::string same = c.check;
    // Without --game the checker names the file by the path on its command line, so
    // "sc/ch1.txt:3:" becomes the full path followed by ":3:". Only the first occurrence is
    // replaced, and replace throws if there is none, so a kSame case must name the chapter exactly
    // once in check.
    same.replace(same.find("sc/ch1.txt"), std::string("sc/ch1.txt").size(), Path("demo/sc/ch1.txt"));
    // The path comes after the "\ndetail: " prefix, so the replacement leaves that prefix in place
    // and the same choice between part and whole still works.
    if (same.starts_with("\ndetail: ")) {
      EXPECT_NE(plain.err.find(same), std::string::npos) << plain.err;
    } else {
      EXPECT_EQ(plain.err, same);
    }
  }
}

// What goes wrong between flow entries and with the flow's own files, as the box under kvqrun
// and, where it sees the mistake, `kvqscript check --flow --game` tell it.
TEST_F(ScenarioErrorsRunTest, EachFlowMistakeNamesItsFileAndWhat) {
  const std::string probe = "#base_path \"..\"\npage Main {\n  Wait(10);\n  CreateColor(\"Bg\", 0, 0, 0, 8, 8, black);\n}\n";
  // Each flow has the labels of the demo's System/Save.def.
  const std::string twice =
      "#base_path \"../sc\"\nscene {\n  [prologue] KVQ(\"probe.txt\");\n  [evening] KVQ(\"probe.txt\");\n"
      "  [night] KVQ(\"ch2_night.txt\");\n}\n";
  const std::string movie =
      "#base_path \"../sc\"\nscene {\n  [prologue] KVQ(\"ch1.txt\");\n  [] Movie(\"../mv/endng.avi\", \"../mv/endng.avi\");\n"
      "  [evening] KVQ(\"ch2_evening.txt\");\n  [night] KVQ(\"ch2_night.txt\");\n}\n";
  // Replaces the demo's first chapter with one that ends after 10 ms, so the flow reaches the
  // movie well before the run is over.
  const std::string chapter = "page Main {\n  Wait(10);\n}\n";
  const std::string saveDef =
      "\"prologue\", \"System/thumb_prologue.png\", \"The room\"\n// lanterns\n"
      "\"lanterns\" \"System/thumb_night.png\", \"Night falls\"\n";
  const std::string noSuchMovie =
      "System/Scene.txt:4: the movie \"../mv/endng.avi\" cannot be played: the game's folder has no file "
      "\"mv/endng.avi\" (a movie is a loose file there, not in an archive)";
  // Used for the box and for the checker alike, as both have to say the same of this file.
  const std::string comma =
      "System/Save.def:3: expected \",\" after the label \"lanterns\", found the text \"System/thumb_night.png\" (each "
      "line is \"LABEL\", \"PICTURE\", \"COMMENT\")";
  // input is a field because the Save.def case clicks at 362 where the others click at 320.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string input;
    std::vector<std::pair<std::string, std::string>> looseFiles;
    std::string detail;  // the detail line under kvqrun's box
    int checkCode;
    std::string check;  // kvqscript check --flow --game: its stderr, or a part of it where it prints a box
  };
  // The two movie cases expect the same warning although the second supplies the file: it is
  // written only into "game", while the checker looks in "demo". The chapter played twice is met
  // only by the running game, so the checker stays silent there.
  const Case cases[] = {
      {"a chapter played twice",
       {{"System/Scene.txt", twice}, {"sc/probe.txt", probe}},
       "2000 click 400 320\n",
       {},
       "sc/probe.txt:4: the node \"Bg\" exists already (made by an earlier flow entry at sc/probe.txt:4): nodes outlive "
       "their flow entry, so Delete it before making a node of that name again (at the end of the entry that made it)",
       0,
       ""},
      {"a movie the game lacks",
       {{"System/Scene.txt", movie}, {"sc/ch1.txt", chapter}},
       "2000 click 400 320\n",
       {},
       noSuchMovie,
       0,
       "warning: System/Scene.txt:4: the game holds no \"mv/endng.avi\"\n"},
      {"a movie that is no movie",
       {{"System/Scene.txt", movie}, {"sc/ch1.txt", chapter}},
       "2000 click 400 320\n",
       {{"mv/endng.avi", "RIFF, but not a movie"}},
       "System/Scene.txt:4: the movie \"../mv/endng.avi\" cannot be played: \"mv/endng.avi\" is damaged or is no movie "
       "the players take",
       0,
       "warning: System/Scene.txt:4: the game holds no \"mv/endng.avi\"\n"},
      {"a line of Save.def without its comma",
       {{"System/Save.def", saveDef}},
       "2000 click 400 362\n",
       {},
       comma,
       1,
       "\ndetail: " + comma + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string err = PlayWithFiles(c.files, c.input, c.looseFiles);
    EXPECT_NE(err.find("\ndetail: " + c.detail + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("box:"), err.rfind("box:")) << "one mistake, one box\n" << err;
    // Starts from the flow file this time, unlike the table above, so the mistakes in Scene.txt
    // and Save.def come within the checker's reach.
    const test::ToolRun check =
        test::Kvqscript({"check", "--flow", Path("demo/System/Scene.txt"), "--game", Path("demo")});
    EXPECT_EQ(check.code, c.checkCode) << check.err;
    if (c.check.starts_with("\ndetail: ")) {
      EXPECT_NE(check.err.find(c.check), std::string::npos) << check.err;
    } else {
      EXPECT_EQ(check.err, c.check);
    }
  }
}

// A select over a node that no line of the chapter makes waits for ever: the checker warns of it.
TEST_F(ScenarioErrorsRunTest, ASelectOverANodeNoLineMakesIsWarnedOf) {
  m_folder.WriteFile("sc/wait.txt", "page Main {\n  CreateNode(\"Doer\", 0, 0, 0);\n  select { case \"Door\": Draw(); }\n}\n");
  const test::ToolRun check = test::Kvqscript({"check", "--scenario", Path("sc/wait.txt")});
  EXPECT_EQ(check.code, 0);
  // With no --game the warning names the file by the path given, hence Path() in the expected
  // text. It stays a warning with exit code 0 because another file could make the node.
  EXPECT_EQ(check.err,
            "warning: " + Path("sc/wait.txt") +
                ":3: select waits for a click on \"Door\", which no line of this file makes: unless "
            "another file made it, the story waits for ever\n");
}

}  // namespace
}  // namespace kvq
