// The creation commands compiled from scripts and run on a stage over the scene frame driver:
// the kind, name, z order and placement of every node kind they make, the zero-time actions
// they append, and what they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "platform/system_info.h"
#include "scene/animation_node.h"
#include "scene/line_node.h"
#include "scene/node_base.h"
#include "scene/number_node.h"
#include "scene/outline_node.h"
#include "script/compiler/script_class.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/runtime/button_node.h"
#include "script/runtime/edit_node.h"
#include "script/runtime/hit_node.h"
#include "script/runtime/object_node.h"
#include "script/runtime/slider_node.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// Checks script creation commands from compiling to the finished node. Each test wraps a few
// commands in a Main motion, compiles it on a stage driver, and usually starts it, runs one frame
// and looks the nodes up by path below the scene root. Refusals come at two stages: bad arguments
// must throw while the script loads, while a missing parent or a repeated name must throw only
// when the frame runs. Both are recognised by the first recorded message box. The fixture holds
// the picture archive and one stage, and tests that need a second program build another driver
// beside it.
constexpr int kCreationCode = 20508;

// Copies the characters only, with no terminating zero, so the packed text entry is as long as the
// string.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The action must end the run with the scene's "Internal Error" box.
void ExpectInternalErrorBox(const std::function<void()>& action) {
  // The recorder has to exist before the action runs, since the box is raised inside it.
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal);
  // Guards the index on the next line. An ASSERT leaves only this helper, so the calling test
  // carries on after a failure here.
  ASSERT_FALSE(boxes.GetBoxes().empty());
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
}

// Gives each test a fresh stage and a temporary game folder holding one archive. Load only
// compiles, Run also plays the first frame, and CodeSize and ExpectRefused look at compiling
// alone.
class CreationCommands : public ::testing::Test {
 protected:
  // Runs after both members are constructed, so the archive is written once the stage already
  // exists, but before any test loads a script that names a picture.
  void SetUp() override {
    // "cg\a.bmp" is 4 x 2 pixels; the sequence animation "cg\walk.txt" shows it.
    m_folder.WriteFile("cg.dat", BuildPackArchive(kPackFormatV5, "cg.dat",
                                                  {{"a.bmp", test::WriteBmp(test::BmpFromRows(
                                                                 40, 24, 0, {{0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00},
                                                                             {0x0000FF, 0xFFFFFF, 0x0000FF, 0xFFFFFF}}))},
                                                   {"walk.txt", Text("\"a.bmp\", 0, 0\r\n")}}));
  }
  // The extra text goes in front of Main, which is how tests add classes to the same file. Nothing
  // runs yet, so a test can separate a compile failure from one at run time.
  void Load(const std::string& body, const std::string& more = "") {
    stage.Load({{"main.txt", more + "motion Main() { " + body + " }"}});
  }
  // One frame is enough for these tests: commands standing in Main, together with their zero-time
  // actions, have taken effect when it returns.
  void Run(const std::string& body, const std::string& more = "") {
    Load(body, more);
    stage.Start();
    stage.RunFrame(0);
  }
  // Compiles on a driver of its own and never starts it, so the fixture's stage stays untouched.
  // The absolute size means little; callers compare two sizes to count the entries that a command
  // or argument adds.
  int CodeSize(const std::string& body) {
    CScriptStageDriver other;
    other.Load({{"main.txt", "motion Main() { " + body + " }"}});
    return other.FindClass("main.txt")->GetMembers().GetMethod("Main")->GetCodeSize();
  }
  // The body must be refused while it compiles, first with a "Sintax Error" of the file code.
  // A line of 0 leaves the box's line unchecked.
  void ExpectRefused(const std::string& body, int fileCode, int line = 0) {
    // Works on the fixture's stage, so tests that also inspect nodes call this after their last
    // look at a node. Only the first box is checked; later ones are allowed.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Load(body), CException_Internal) << body;
    ASSERT_FALSE(boxes.GetBoxes().empty()) << body;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error") << body;
    const std::string code = "-" + std::to_string(fileCode) + "-" + (line != 0 ? std::to_string(line) + " " : "");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(code), std::string::npos) << body << "\n" << boxes.GetBoxes()[0].text;
  }
  // Callers treat null as "no such node". A path such as "a/b" steps from a child of the root to
  // its own child.
  CNodeBase* Find(const std::string& path) { return stage.Scene().Root().FindChildByPath(path); }

  // Declared before the stage, so it is built first and destroyed last: the folder is still there
  // while the stage is torn down.
  CTempGameFolder m_folder;
  CScriptStageDriver stage;
};

TEST_F(CreationCommands, NameAloneMakesOneEntryAndAHiddenPlainNodeWithTheDefaults) {
  const int empty = CodeSize("");
  // The single extra entry is the creation itself. Any more would mean that arguments left out
  // still produce actions for their defaults.
  EXPECT_EQ(CodeSize("CreateNode(name=\"a\");"), empty + 1);
  Run("CreateNode(name=\"a\");");
  CNodeBase* node = Find("a");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetKind(), kNodeKindNode);
  EXPECT_TRUE(node->IsStarted());
  // Creation starts a node but does not show it; a script needs a separate command such as Enter
  // for that.
  EXPECT_FALSE(node->IsVisible());
  EXPECT_EQ(node->GetPosition().x, 0.0);
  EXPECT_EQ(node->GetPosition().y, 0.0);
  EXPECT_EQ(node->GetZ(), 0);
  EXPECT_EQ(node->GetScale().x, 1.0);
  EXPECT_EQ(node->GetAlpha(), 1.0);
  EXPECT_EQ(node->GetTempo(), 1.0);
  EXPECT_EQ(node->GetHitMode(), kHitDetail);
  EXPECT_TRUE(node->IsPropagating());
  // This is the version the stage driver compiles for, handed on to the node by the script that
  // made it.
  EXPECT_EQ(node->GetScriptVersion(), 500);
}

// Each common value makes its action only when it differs from its default in kind or value.
TEST_F(CreationCommands, ActionsFollowOnlyForValuesOtherThanTheDefaults) {
  // The baseline already contains the creation entry, so the difference in the loop below counts
  // actions alone.
  const int plain = CodeSize("CreateNode(name=\"a\");");
  struct Case {
    const char* arguments;
    int actions;
  };
  // The kind of a value counts as well as its amount: x=0 adds nothing but x=0.0 adds an action,
  // and sx=100% adds nothing but a bare sx=100 does. The long row has nine arguments and six
  // actions, which fits one for each of the pairs x/y, sx/sy and ox/oy and one each for angle,
  // alpha and tempo.
  const Case cases[] = {
      {"x=0, y=0, sx=100%, alpha=100%, angle=0, tempo=100%, ox=0", 0},
      {"x=0.0", 1},
      {"sx=100", 1},
      {"x=5, y=6, sx=50%, sy=50%, angle=30, alpha=40%, tempo=50%, ox=\"Center\", oy=3", 6},
      {"oy=\"Middle\"", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeSize(std::string("CreateNode(name=\"a\", ") + c.arguments + ");"), plain + c.actions)
        << c.arguments;
  }
}

TEST_F(CreationCommands, EveryKindComesWithItsNameZAndPlacement) {
  struct Case {
    const char* command;
    int kind;
  };
  // A row's index becomes its node name, k0 for the first, so the order matters: CreateCopy
  // targets "k0", which must already have been made by an earlier row.
  const Case cases[] = {
      {"CreateNode()", kNodeKindNode},
      {"CreateImage(image=\"cg/a.bmp\")", kNodeKindAnimation},
      {"CreateColor(w=10, h=10, color=#FF00FF00)", kNodeKindColor},
      {"CreateLine(shape=\"Bezier\", connect=\"Loop\", quality=\"Rough\")", kNodeKindLine},
      {"CreateBuffer(w=8, h=8)", kNodeKindBuffer},
      {"CreateMask(mask=\"cg/a.bmp\")", kNodeKindMask},
      {"CreateSnapshot()", kNodeKindSnapshot},
      {"CreateCopy(target=\"k0\")", kNodeKindCopy},
      {"CreateNumber(image=\"cg/a.bmp\", value=12, digit=3)", kNodeKindNumber},
      {"CreateEffect(effect=@Negative(), w=64, h=48)", kNodeKindEffect},
      {"CreateFrame(image=\"cg/a.bmp\", outline_part=\"Left, Top\")", kNodeKindFrame},
      {"CreateOutline(shape=\"Round\")", kNodeKindOutline},
      {"CreateWindow(w=30, h=20)", kNodeKindWindow},
      {"CreateAnimation(script=\"cg/walk.txt\")", kNodeKindSequenceAnimation},
      {"CreateObject(class=@Ball())", kNodeKindClass},
  };
  std::string body;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string command = cases[i].command;
    // x rises and z falls with the index, so each node has its own values and a mix-up between
    // rows shows. Row 14 gets x=24 and z=86.
    const std::string common = "name=\"k" + std::to_string(i) + "\", x=" + std::to_string(10 + i) + ", y=20, z=" +
                               std::to_string(100 - static_cast<int>(i));
    // Inserts the common arguments before the closing bracket, with a comma only if the command
    // already has arguments. "CreateNode()" ends in "()" and becomes CreateNode(name="k0", x=10,
    // y=20, z=100). "CreateObject(class=@Ball())" ends in "))", so it gets the comma.
    command.insert(command.size() - 1, command.back() == ')' && command[command.size() - 2] == '(' ? common
                                                                                                    : ", " + common);
    body += command + "; ";
  }
  CRecordedMessageBoxes boxes;
  Run(body, "class Ball { method Ball() { } }\n");
  // The streamed text is evaluated only when the check fails, that is when at least one box
  // exists, so indexing the first box is fine here.
  EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.GetBoxes()[0].text;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].command);
    CNodeBase* node = Find("k" + std::to_string(i));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetKind(), cases[i].kind);
    EXPECT_EQ(node->GetName(), "k" + std::to_string(i));
    EXPECT_EQ(node->GetZ(), 100 - static_cast<int>(i));
    EXPECT_EQ(node->GetPosition().x, 10.0 + i);
    EXPECT_EQ(node->GetPosition().y, 20.0);
    EXPECT_FALSE(node->IsVisible());
  }
  // The children stand in z order: the last created has the lowest z.
  const std::vector<CNodeBase*>& children = stage.Scene().Root().GetChildren();
  // An exact count also shows that no command left an additional node under the root.
  ASSERT_EQ(children.size(), std::size(cases));
  EXPECT_EQ(children.front()->GetName(), "k" + std::to_string(std::size(cases) - 1));
}

TEST_F(CreationCommands, SettingsReachTheNodes) {
  // Uses values that differ from the defaults, so a setting dropped on its way from script to node
  // cannot pass unnoticed.
  Run("CreateImage(name=\"img\", image=\"cg/a.bmp\", flip_h=true, source_x=2, source_w=2, source_h=1, hit=\"Rect\","
      " propagation=false, ox=\"Right\", oy=\"Bottom\", sx=200%, sy=50%, angle=90, alpha=25%, tempo=50%);"
      " CreateOutline(name=\"out\", w=40, h=30, part=\"Left, Top\", shape=\"Noise\", thick=3);"
      " CreateOutline(name=\"all\", part=\"Left, All\");"
      " CreateNumber(name=\"num\", image=\"cg/a.bmp\", align=\"Left\", value=7);");
  auto* image = dynamic_cast<CAnimationNode*>(Find("img"));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->GetFlipH());
  EXPECT_FALSE(image->GetFlipV());
  // The rectangle holds edges, not a size: source_x=2 with source_w=2 gives a right edge of 4, and
  // source_h=1 from the default top of 0 gives a bottom edge of 1.
  EXPECT_EQ(*image->GetSourceRect(), (CIntRect{2, 0, 4, 1}));
  // The width is that of the source part, 4 - 2 = 2. The scale of 200% is kept apart and does not
  // change it.
  EXPECT_EQ(image->GetSize().width, 2);
  EXPECT_EQ(image->GetHitMode(), kHitRect);
  EXPECT_FALSE(image->IsPropagating());
  EXPECT_EQ(image->GetOrigin().x, 1.0);
  // On the y axis 0.0 stands for the bottom, whereas on the x axis 1.0 stands for the right.
  EXPECT_EQ(image->GetOrigin().y, 0.0);
  EXPECT_EQ(image->GetScale().x, 2.0);
  EXPECT_EQ(image->GetScale().y, 0.5);
  EXPECT_EQ(image->GetAngle(), 90.0);
  EXPECT_EQ(image->GetAlpha(), 0.25);
  // The tolerance leaves room for rounding on the way through the node; the other values are
  // compared exactly.
  EXPECT_NEAR(image->GetTempo(), 0.5, 1e-7);
  auto* outline = dynamic_cast<COutlineNode*>(Find("out"));
  ASSERT_NE(outline, nullptr);
  // A comma-separated list of parts is combined into one set of flags.
  EXPECT_EQ(outline->GetSettings().parts, kOutlineLeft | kOutlineTop);
  EXPECT_EQ(outline->GetSettings().style, kDecorNoise);
  EXPECT_EQ(outline->GetSettings().thick, 3);
  EXPECT_EQ(outline->GetSize().width, 40);
  auto* all = dynamic_cast<COutlineNode*>(Find("all"));
  ASSERT_NE(all, nullptr);
  // "All" wins over the single part named beside it.
  EXPECT_EQ(all->GetSettings().parts, kOutlineAll);
  EXPECT_EQ(all->GetSize().width, 100);  // left out, the size is 100 x 100
  auto* number = dynamic_cast<CNumberNode*>(Find("num"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetValue(), 7);
}

TEST_F(CreationCommands, OldScriptsMakeCellAnimations) {
  // The stage driver compiles for version 500; an old owner compiles the old form.
  auto compiled = test::CompileFromMemory(
      {{"main.txt", "motion Main() { CreateAnimation(name=\"a\", image=\"cg/a.bmp\", source_w=2, source_h=1);"
                    " CreateAnimationEx(name=\"b\", script=\"cg/walk.txt\", interval=16.5);"
                    " CreateAnimationEx2(name=\"c\", script=\"cg/walk.txt\"); }"}},
      "main.txt", &stage, &stage, 400);
  // The class must be registered under its file name before the command below can name it. These
  // steps take the place of Load and Start, which would compile main.txt for version 500.
  stage.AddClass("old.txt", std::move(compiled));
  stage.RunCommandAt(CFilePath("old.txt"), CCommandValue("Main"));
  stage.SetRunning(true);
  stage.RunFrame(0);
  auto* cell = dynamic_cast<CAnimationNode*>(Find("a"));
  ASSERT_NE(cell, nullptr);
  // source_w=2 and source_h=1 from a default corner of 0, 0 select the left half of the picture's
  // first row.
  EXPECT_EQ(*cell->GetSourceRect(), (CIntRect{0, 0, 2, 1}));
  ASSERT_NE(Find("b"), nullptr);
  EXPECT_EQ(Find("b")->GetKind(), kNodeKindSequenceAnimation);
  EXPECT_EQ(Find("c")->GetKind(), kNodeKindSequenceAnimation);
}

TEST_F(CreationCommands, RefusedArgumentsAndWords) {
  struct Case {
    const char* body;
    int fileCode;
    int line = 0;
  };
  // Words are matched by exact case and by argument: "Left" is a valid part but "left" is not, and
  // "Middle" is accepted for oy but refused for ox, while "Center" is the reverse. Number kinds
  // matter too: alpha=50 without a percent sign is refused, although a bare sx=100 compiles. The
  // third value is given only where the box must also name a certain line.
  const Case cases[] = {
      {"CreateNode(name=\"a\", alpha=50);", 20235},
      {"CreateNode(name=\"a\", propagation=\"yes\");", kCreationCode},
      {"CreateNode(x=1);", kCreationCode},
      {"CreateNode(name=\"a\", hit=\"detail\");", kCreationCode},
      {"CreateNode(name=\"a\", x=\"Middle\");", 20228},
      {"CreateNode(name=\"a\", sy=\"Big\");", 20257},
      {"CreateNode(name=\"a\", angle=true);", 20242},
      {"CreateNode(name=\"a\", ox=\"Middle\");", 20206},
      {"CreateNode(name=\"a\", oy=\"Center\");", 20206},
      {"CreateNode(name=\"a\", colour=1);", 20506},
      {"CreateImage(name=\"a\");", kCreationCode},
      {"CreateWindow(name=\"a\");", kCreationCode},
      {"CreateWindow(name=\"a\", w=10, h=10%);", kCreationCode},
      {"CreateOutline(name=\"a\", w=1.5);", kCreationCode, 1066},
      {"CreateOutline(name=\"a\", h=\"Auto\");", kCreationCode, 1067},
      {"CreateOutline(name=\"a\", part=\"left\");", kCreationCode, 1058},
      {"CreateOutline(name=\"a\", shape=\"Fancy\");", kCreationCode, 1062},
      {"CreateFrame(name=\"a\", outline_shape=\"Fancy\");", kCreationCode},
      {"CreateEffect(name=\"a\", effect=@Sleet());", kCreationCode, 1339},
      {"CreateEffect(name=\"a\");", kCreationCode},
      {"CreateEffect(name=\"a\", effect=@Snow(), w=1.5);", kCreationCode, 1344},
      {"CreateEffect(name=\"a\", effect=@Snow(), h=50%);", kCreationCode, 1345},
      {"CreateLine(name=\"a\", quality=\"Smooth\");", kCreationCode, 1215},
      {"CreateLine(name=\"a\", shape=\"Arc\");", kCreationCode, 1196},
      {"CreateLine(name=\"a\", connect=\"Ring\");", kCreationCode, 1206},
      {"CreateNumber(name=\"a\", align=\"Middle\");", kCreationCode, 1901},
      {"CreateAnimationEx(name=\"a\");", kCreationCode},
      {"CreateAnimationEx2(name=\"a\");", kCreationCode},
      {"CreateAnimation(name=\"a\", source_w=32);", 20506},
      // Words are checked even when another argument is a variable.
      {"int $x = 0; CreateLine(name=\"a\", x=$x, shape=\"Arc\");", kCreationCode},
  };
  // Each refused script is loaded on the same stage, so a refusal must leave the stage able to
  // compile the next one.
  for (const Case& c : cases) ExpectRefused(c.body, c.fileCode, c.line);
}

TEST_F(CreationCommands, VariableArgumentsCreateWhenTheCommandRuns) {
  // The variable starts at 0 and is set to 30 before the command. A size of 30 therefore shows
  // that it is read when the command runs, not taken from its initial value.
  Run("int $w = 0; operate $w = 30; CreateColor(name=\"c\", w=$w, h=$w, x=$w);");
  CNodeBase* node = Find("c");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetSize().width, 30);
  EXPECT_EQ(node->GetPosition().x, 30.0);
}

TEST_F(CreationCommands, NamesWithAPathGoBelowExistingNodes) {
  // The parent has to be created first, because the path is resolved against nodes that exist at
  // that moment.
  Run("CreateNode(name=\"a\"); CreateColor(name=\"a/b\", w=4, h=4, z=2);");
  ASSERT_NE(Find("a/b"), nullptr);
  EXPECT_EQ(Find("a/b")->GetZ(), 2);

  CScriptStageDriver other;
  // Loading stands outside the box check on purpose: a missing parent is no compile error, and the
  // script must fail only in its first frame.
  other.Load({{"main.txt", "motion Main() { CreateNode(name=\"none/b\"); }"}});
  other.Start();
  ExpectInternalErrorBox([&] { other.RunFrame(0); });
}

TEST_F(CreationCommands, CreatingANameTwiceEndsTheRun) {
  // Both commands are valid by themselves, so this has to compile. The clash appears only when the
  // second one runs.
  Load("CreateNode(name=\"a\"); CreateNode(name=\"a\");");
  stage.Start();
  ExpectInternalErrorBox([&] { stage.RunFrame(0); });
}

TEST_F(CreationCommands, SiblingsOfEqualZStandInTheOrderTheyWereMade) {
  // The names are out of alphabetical order and the lowest z is made last. The expected order c,
  // b, a can thus come only from sorting by z and keeping creation order among equals.
  Run("CreateNode(name=\"b\", z=1); CreateNode(name=\"a\", z=1); CreateNode(name=\"c\", z=0);");
  const std::vector<CNodeBase*>& children = stage.Scene().Root().GetChildren();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->GetName(), "c");
  EXPECT_EQ(children[1]->GetName(), "b");
  EXPECT_EQ(children[2]->GetName(), "a");
}

TEST_F(CreationCommands, ClassNodesRunTheirClassFromTheScriptBeingCompiled) {
  // The constructor creates "dot" without a path, so finding it at "ball/dot" shows that names
  // inside a class are resolved from the class's own node.
  Run("CreateObject(name=\"ball\", class=@Ball(speed=3), silent=true);",
      "class Ball { int $speed = 0; method Ball(int $speed = 1) { operate $speed = $speed; "
      "CreateColor(name=\"dot\", w=2, h=2, x=5); } }\n");
  auto* ball = dynamic_cast<CObjectNode*>(Find("ball"));
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->IsSilent());
  // The class's constructor ran on the node: its own creation went below it.
  ASSERT_NE(Find("ball/dot"), nullptr);
  EXPECT_EQ(Find("ball/dot")->GetPosition().x, 5.0);
}

// A picture that cannot be loaded, once the player chose to go on, leaves its node empty: it is
// shown and drawn like any other and draws nothing.
TEST_F(CreationCommands, PicturesThatFailedToLoadDrawNothing) {
  // Answers each box with Yes, which is the choice to go on after a failed load.
  CRecordedMessageBoxes boxes(IDYES);
  // source_x=10% asks for a share of a picture that was never loaded, so a percentage must also
  // cope with the empty case. Enter with time=0 shows the three nodes within the same frame.
  Run("CreateImage(name=\"img\", image=\"cg/none.bmp\", source_x=10%, x=200, y=200);"
      " CreateFrame(name=\"frame\", image=\"cg/none.bmp\");"
      " CreateNumber(name=\"num\", image=\"cg/none.bmp\", value=5, x=200, y=200);"
      " Enter(to=\"img,frame,num\", time=0);");
  EXPECT_FALSE(boxes.GetBoxes().empty());
  for (const char* name : {"img", "frame", "num"}) {
    ASSERT_NE(Find(name), nullptr) << name;
    EXPECT_TRUE(Find(name)->IsVisible()) << name;
  }
  // Counted after the first frame so that the further run can prove that drawing an empty node
  // neither retries the load nor reports it again.
  const size_t shown = boxes.GetBoxes().size();
  stage.RunFor(100);
  EXPECT_EQ(boxes.GetBoxes().size(), shown);
  // The frame's outline draws around its empty picture; the image and the number draw nothing.
  for (int y = 195; y < 215; ++y) {
    for (int x = 195; x < 215; ++x) EXPECT_EQ(stage.Scene().GetPicture().GetPixel(x, y), 0xFF000000u) << x << "," << y;
  }
}

TEST_F(CreationCommands, ButtonsTakeTheirFocusOrderGroupsAndKeyTargets) {
  // b1 names b2 as its left neighbour before b2 exists, so key targets are kept as names and need
  // no node at creation time.
  Run("CreateButton(name=\"b1\", class=@Ball(), group=\"menu\", key_left=\"b2\", press_begin=300);"
      " CreateButton(name=\"b2\", class=@Ball(), tab=\"Invalid\");"
      " CreateButtonEx(name=\"b3\", class=@Ball(), tab=4, normal=\"cg/a.bmp\", order=@Go(), target=\"b1\","
      " key_down=\"b1\", x=30);",
      "class Ball { method Ball() { } }\n");
  auto* first = dynamic_cast<CButtonNode*>(Find("b1"));
  auto* second = dynamic_cast<CButtonNode*>(Find("b2"));
  auto* third = dynamic_cast<CButtonExNode*>(Find("b3"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->GetKind(), kNodeKindButton);
  EXPECT_TRUE(first->IsKeyFocusable());
  // With tab left out the button can still take key focus, with order 0. Only the word "Invalid"
  // takes it out of the key order.
  EXPECT_EQ(first->GetFocusOrder(), 0);
  EXPECT_EQ(first->GetGroupNames(), "menu");
  EXPECT_EQ(first->GetKeyTarget(CControlNode::kKeyLeft), "b2");
  EXPECT_FALSE(second->IsKeyFocusable());
  EXPECT_EQ(third->GetKind(), kNodeKindButtonEx);
  EXPECT_EQ(third->GetFocusOrder(), 4);
  EXPECT_EQ(third->GetKeyTarget(CControlNode::kKeyDown), "b1");
  EXPECT_EQ(third->GetPosition().x, 30.0);
  // The tab argument has a code of its own, and it must come in the first box. "Invalid" is the
  // accepted word and whole numbers are accepted, so "None" and 1.5 are both refused.
  ExpectRefused("CreateButton(name=\"b\", tab=\"None\");", 20512);
  ExpectRefused("CreateButton(name=\"b\", tab=1.5);", 20512);
}

// Buttons and sliders made on an old system (a packed version of 400 or less) take input mode 4;
// on any other they keep the mode they were built with. The edit never asks.
TEST_F(CreationCommands, ControlsMadeOnAnOldSystemTakeItsInputMode) {
  struct Case {
    uint32_t systemVersion;
    int controlMode;
  };
  // 400 and 401 pin down the border, and 0x0106 is 262, so it counts as old. 0xC0000004 has its
  // top bit set: read as a signed number it would be negative and fall below 400, so the
  // comparison must be unsigned to give mode 2.
  const Case cases[] = {
      {0, 4}, {4, 4}, {0x0106, 4}, {400, 4}, {401, 2}, {0x0001'0106, 2}, {0x23F0'0206, 2}, {0xC000'0004, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemVersion);
    // Set before the driver is built, so that both its construction and the compiling see this
    // version.
    OverrideSystemVersionForTest(c.systemVersion);
    CScriptStageDriver other;
    other.Load({{"main.txt", "class Ball { method Ball() { } }\n"
                             "motion Main() { CreateButton(name=\"b\", class=@Ball());"
                             " CreateButtonEx(name=\"x\", class=@Ball()); CreateSlider(name=\"s\", class=@Ball());"
                             " CreateEdit(name=\"e\", class=@Ball()); }"}});
    // Removed before the run starts. The nodes are made only in the frame below, so the expected
    // modes hold only if the version was taken earlier, while the driver was built or the script
    // loaded.
    OverrideSystemVersionForTest(std::nullopt);
    other.Start();
    other.RunFrame(0);
    for (const char* name : {"b", "x", "s"}) {
      auto* control = dynamic_cast<CControlNode*>(other.Scene().Root().FindChildByPath(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->GetInputMode(), c.controlMode) << name;
    }
    auto* edit = dynamic_cast<CControlNode*>(other.Scene().Root().FindChildByPath("e"));
    ASSERT_NE(edit, nullptr);
    // Checked apart from the loop because the edit keeps the default mode in each row, old
    // versions included.
    EXPECT_EQ(edit->GetInputMode(), CControlNode::kDefaultInputMode);
  }
}

TEST_F(CreationCommands, HitAreasSlidersAndEdits) {
  // The slider's init of 50 lies inside its range of 10 to 90, so it must arrive unchanged. The
  // group "g" is shared by two kinds of control to show that both take it.
  Run("CreateHit(name=\"hit\", w=40, h=30, class=@Ball(), hold=false, z=2);"
      " CreateSlider(name=\"slider\", class=@Ball(), min=10, max=90, init=50, direction=\"Vertical\","
      " tab=\"Invalid\", key_up=\"hit\", group=\"g\");"
      " CreateEdit(name=\"edit\", class=@Ball(), w=100, h=20, tab=3, group=\"g\", y=40);",
      "class Ball { method Ball() { } }\n");
  auto* hit = dynamic_cast<CHitNode*>(Find("hit"));
  auto* slider = dynamic_cast<CSliderNode*>(Find("slider"));
  auto* edit = dynamic_cast<CEditNode*>(Find("edit"));
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(hit->GetKind(), kNodeKindHit);
  EXPECT_EQ(hit->GetSize().width, 40);
  EXPECT_EQ(hit->GetZ(), 2);
  EXPECT_EQ(slider->GetKind(), kNodeKindSlider);
  EXPECT_EQ(slider->GetValue(), 50);
  EXPECT_FALSE(slider->IsKeyFocusable());
  EXPECT_EQ(slider->GetKeyTarget(CControlNode::kKeyUp), "hit");
  EXPECT_EQ(slider->GetGroupNames(), "g");
  EXPECT_EQ(edit->GetKind(), kNodeKindEdit);
  // A numeric tab sets the order and leaves the edit focusable, in contrast to the slider's
  // "Invalid".
  EXPECT_EQ(edit->GetFocusOrder(), 3);
  EXPECT_TRUE(edit->IsKeyFocusable());
  EXPECT_EQ(edit->GetGroupNames(), "g");
  EXPECT_EQ(edit->GetPosition().y, 40.0);
  // A hit area given a width also needs its height, and a slider refuses "Horizontal" although it
  // takes "Vertical". key_left on an edit gets the same code as the made-up argument "colour": the
  // command has no such argument.
  ExpectRefused("CreateHit(name=\"h\", w=10);", kCreationCode);
  ExpectRefused("CreateSlider(name=\"s\", direction=\"Horizontal\");", kCreationCode);
  ExpectRefused("CreateEdit(name=\"e\", key_left=\"a\");", 20506);
}

}  // namespace
}  // namespace kvq
