// The 3D commands compiled from scripts and run on a stage over the scene frame driver: the
// values each creation command hands its node, the words it refuses, and the timed 3D motions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "scene/number_node.h"
#include "scene3d/action3d.h"
#include "scene3d/animation3d.h"
#include "scene3d/button3d.h"
#include "scene3d/color3d.h"
#include "scene3d/image3d.h"
#include "scene3d/mesh3d.h"
#include "scene3d/model3d.h"
#include "scene3d/node3d_factory.h"
#include "scene3d/number3d.h"
#include "scene3d/object3d.h"
#include "scene3d/stage3d.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/vector3_checks.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/variant_values.h"
#include "tools/fixtures/lwo_writer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::ExpectVector;

using test::CScriptStageDriver;

// Scripts give angles in degrees while the nodes hold radians, so rx=90.0 is expected back as 90 *
// kDegree.
constexpr double kDegree = std::numbers::pi / 180;

// The pictures are plain opaque white because the tests depend on their sizes alone: 40 x 20
// decides an image's centred origin, and a height of 8 becomes a number's automatic cell height.
std::vector<uint8_t> SolidPng(int32_t w, int32_t h) {
  CImage32 picture;
  picture.CreateFilled(w, h, 0xFFFFFFFFu);
  std::vector<uint8_t> png;
  EncodePng(&picture, png);
  return png;
}

// Gives each test a fresh pack of small assets and a stage driver. Scripts reach the packed files
// as "../t3d/a.png" and the like, after the pack's name without its extension. Tests that need
// other stage arguments, or a script that must fail, make a driver of their own instead of using
// the shared one.
class Creation3DCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNode3DMaker();
    // The smallest animation the tests need: one image declared and a Main action that shows it.
    const std::string anim = "image \"a\", \"a.png\", 0, 0\r\naction Main {\r\n  image \"a\"\r\n}\r\n";
    m_folder.WriteFile("t3d.dat", BuildPackArchive(kPackFormatV5, "t3d.dat",
                                                  {{"a.png", SolidPng(40, 20), false},
                                                   {"digits.png", SolidPng(100, 8), false},
                                                   {"cube.lwo", test::WriteLwob(test::LwoCubeFixture(1))},
                                                   {"anim.txt", std::vector<uint8_t>(anim.begin(), anim.end())}}));
  }
  // Runs the body after a stage "s" of 160 x 120 was made; classes may come before Main.
  void Run(const std::string& body, const std::string& classes = "") {
    // The classes go in front of Main in the same file, so the body can name them as @Holder()
    // without a path.
    stage.Load(
        {{"main.txt", classes + "motion Main() { Create3DStage(name=\"s\", w=160, h=120); " + body + " }"}});
    stage.Start();
    // A frame of 0 ms shows the created nodes without using up any time of a motion, so a later
    // RunFrame(250) lands exactly 250 ms into it.
    stage.RunFrame(0);
  }
  // The path starts at the scene's root, as in "s/g/n". It must name an existing node of type T,
  // because the result of the cast is dereferenced whatever the expectation above it reports.
  template <typename T>
  T& Node(const std::string& path) {
    CNodeBase* node = stage.Scene().Root().FindChildByPath(path);
    EXPECT_NE(node, nullptr) << path;
    return *dynamic_cast<T*>(node);
  }
  // The body must be refused while it compiles with a "Sintax Error" of code 20508 at the line.
  void ExpectRefused(const std::string& body, int line) {
    // The recorder has to exist before Load, since the box appears while the script compiles. A
    // separate driver keeps the failed script away from the fixture's stage.
    CRecordedMessageBoxes boxes;
    CScriptStageDriver other;
    EXPECT_THROW(other.Load({{"main.txt", "motion Main() { " + body + " }"}}), CException_Internal) << body;
    ASSERT_FALSE(boxes.GetBoxes().empty()) << body;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error") << body;
    // The text carries the code and line joined by dashes, for example "-20508-245". This line is
    // no position in the script, whose whole source is a single line here.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20508-" + std::to_string(line)), std::string::npos)
        << body << "\n"
        << boxes.GetBoxes()[0].text;
  }

  // Declared before the stage, so it is created first and destroyed last: the folder outlives the
  // stage that uses its files.
  CTempGameFolder m_folder;
  CScriptStageDriver stage;
};

TEST_F(Creation3DCommands, StageTakesItsSizeProjectionRenderModeAndOrigin) {
  struct Case {
    const char* arguments;
    int32_t w, h, originX, originY;
    bool orthographic;
    int32_t render;
  };
  // An origin left out is half the size in whole numbers: 321 x 201 gives 160 and 100. Given
  // origins are taken as they are, even 0 or a negative one.
  const Case cases[] = {
      {"", 800, 600, 400, 300, false, kRenderFlat},
      {"w=321, h=201, proj=\"Ortho\", render=\"Glow\"", 321, 201, 160, 100, true, kRenderGlow},
      {"origin_x=0, origin_y=-5, render=\"Point\", z=4", 800, 600, 0, -5, false, kRenderPoint},
  };
  for (const Case& c : cases) {
    CScriptStageDriver driver;
    // The comma is added only when arguments follow, so the first case compiles a stage with
    // nothing but a name and shows the defaults.
    const std::string more = *c.arguments ? std::string(", ") + c.arguments : "";
    driver.Load({{"main.txt", "motion Main() { Create3DStage(name=\"t\"" + more + "); }"}});
    driver.Start();
    driver.RunFrame(0);
    auto& t = *dynamic_cast<CStage3D*>(driver.Scene().Root().FindChildByPath("t"));
    EXPECT_EQ(t.GetKind(), kNodeKindStage3D);
    EXPECT_EQ(t.GetSize().width, c.w) << c.arguments;
    EXPECT_EQ(t.GetSize().height, c.h) << c.arguments;
    EXPECT_EQ(t.GetOriginX(), c.originX) << c.arguments;
    EXPECT_EQ(t.GetOriginY(), c.originY) << c.arguments;
    EXPECT_EQ(t.IsOrthographic(), c.orthographic) << c.arguments;
    EXPECT_EQ(t.GetRenderMode(), c.render) << c.arguments;
    // No case passes a hit mode, so this is the value a stage gets from its creation command.
    EXPECT_EQ(t.GetHitMode(), kHitDetail);
  }
}

TEST_F(Creation3DCommands, CommonValuesPlaceTheNodeDirectly) {
  // The code size of a Main that only creates a bare node. The same creation with constant
  // placement values must compile to the same size, which shows that it emits no extra
  // instructions for them.
  const int plain = [&] {
    CScriptStageDriver driver;
    driver.Load({{"main.txt", "motion Main() { Create3DNode(name=\"n\"); }"}});
    return driver.FindClass("main.txt")->GetMembers().GetMethod("Main")->GetCodeSize();
  }();
  CScriptStageDriver driver;
  driver.Load({{"main.txt", "motion Main() { Create3DNode(name=\"n\", x=5.0, sx=50%, rx=90.0, alpha=50%); }"}});
  // No motions follow the creation: the values sit on the prototype.
  EXPECT_EQ(driver.FindClass("main.txt")->GetMembers().GetMethod("Main")->GetCodeSize(), plain);

  Run("Create3DNode(name=\"s/g\", sort=5); "
      "Create3DNode(name=\"s/g/n\", x=1.0, y=2.5, z=-3.0, sx=50%, sy=200%, rx=90.0, ry=-45.0, rz=180.0, alpha=50%, "
      "sort=true, hit=\"Normal\");"
      "Create3DNode(name=\"s/d\", hit=\"Detail\", alpha=150%);");
  auto& group = Node<CNode3D>("s/g");
  EXPECT_EQ(group.GetKind(), kNodeKind3D);
  // A node's sort value is appended to the path it inherits: the group's 5 makes {0, 5}, and the
  // node inside it, with sort=true counting as 0, makes {0, 5, 0}.
  EXPECT_EQ(group.GetSceneObject()->m_sortKeyPath, (std::vector<int32_t>{0, 5}));
  auto& n = Node<CNode3D>("s/g/n");
  ExpectVector(n.GetPosition3D(), 1, 2.5, -3);
  // Percentages become factors, 50% to 0.5 and 200% to 2. The z scale was left out and stays 1.
  ExpectVector(n.GetScale3D(), 0.5, 2, 1);
  ExpectVector(n.GetRotation3D(), 90 * kDegree, -45 * kDegree, 180 * kDegree);
  EXPECT_DOUBLE_EQ(n.GetAlpha(), 0.5);
  EXPECT_EQ(n.GetSceneObject()->m_sortKeyPath, (std::vector<int32_t>{0, 5, 0}));
  EXPECT_EQ(n.GetHitDetail(), kHit3DNormal);
  EXPECT_EQ(n.GetScriptVersion(), 500);
  auto& d = Node<CNode3D>("s/d");
  EXPECT_EQ(d.GetHitDetail(), kHit3DDetail);  // kept by the node: it has no mesh
  // The script asks for 150%, and the alpha is held at 1.
  EXPECT_DOUBLE_EQ(d.GetAlpha(), 1.0);
  // Without a sort argument the node belongs to no sort group, unlike "s/g", even though both hang
  // directly below the stage.
  EXPECT_EQ(d.GetSceneObject()->m_sortGroupRoot, nullptr);
}

TEST_F(Creation3DCommands, EachNodeKindGetsItsConstructorValues) {
  // Most kinds appear twice or leave arguments out, so that given values and defaults are both
  // seen. The origin words of "s/i" are checked against "s/i2", which names none.
  Run("Create3DImage(name=\"s/i\", image=\"../t3d/a.png\", blend=\"Add\", sampling=\"BieLinear\", back=true, "
      "render=\"FineWire\", ox=\"Left\", oy=\"Top\", hit=\"Detail\");"
      "Create3DImage(name=\"s/i2\", image=\"../t3d/a.png\");"
      "Create3DColor(name=\"s/c\", w=12.5, h=4.0, color=#102030, render=\"Plane\");"
      "Create3DModel(name=\"s/m\", model=\"../t3d/cube.lwo\", render=\"SharpWire\");"
      "Create3DAnimation(name=\"s/a\", script=\"../t3d/anim.txt\", interval=0, loop=true, silent=true, "
      "sampling=\"BieLinear\");"
      "Create3DAnimation(name=\"s/a2\", script=\"../t3d/anim.txt\", interval=-5);"
      "Create3DNumber(name=\"s/d\", image=\"../t3d/digits.png\", w=7, h=\"Auto\", value=42, digit=3, fill=true, "
      "offset=2, align=\"Left\");");
  auto& image = Node<CImage3D>("s/i");
  EXPECT_EQ(image.GetKind(), kNodeKindImage3D);
  EXPECT_EQ(image.GetRenderMode(), kRenderFineWire);
  // 1 is the blend of an image that names none, as "s/i2" shows below, so "Add" has to give
  // something else.
  EXPECT_NE(image.GetBlend(), 1);
  EXPECT_TRUE(image.GetSampling());
  // back=true shows the rear of the picture by turning the mesh's culling off; without it culling
  // stays on.
  EXPECT_FALSE(image.GetMesh()->m_backFaceCulling);
  EXPECT_EQ(image.GetHitDetail(), kHit3DDetail);
  ExpectVector(image.GetOrigin3D(), 0, 0, 0);  // the origin action ran after the creation
  auto& image2 = Node<CImage3D>("s/i2");
  EXPECT_EQ(image2.GetRenderMode(), kRenderDefault);
  EXPECT_EQ(image2.GetBlend(), 1);
  EXPECT_FALSE(image2.GetSampling());
  EXPECT_TRUE(image2.GetMesh()->m_backFaceCulling);
  // Half of the 40 x 20 picture. The y part is negative because y points up in the scene while the
  // picture extends downwards from its top left corner.
  ExpectVector(image2.GetOrigin3D(), 20, -10, 0);  // "Center" and "Middle"

  auto& colour = Node<CColor3D>("s/c");
  EXPECT_EQ(colour.GetColour(), 0xFF102030u);
  EXPECT_EQ(colour.GetRenderMode(), kRenderPlane);
  // The rectangle is centred on the node, so this corner lies at half of each side: 12.5 / 2 =
  // 6.25 and 4 / 2 = 2.
  ExpectVector(colour.GetMesh()->Points()[2].position, 6.25, 2, 0);

  auto& model = Node<CModel3D>("s/m");
  EXPECT_EQ(model.GetRenderMode(), kRenderSharpWire);
  EXPECT_EQ(model.GetMesh()->GetPolygonCount(), 6);

  auto& animation = Node<CAnimation3D>("s/a");
  // An animation that names no render mode is flat, whereas an image without one keeps
  // kRenderDefault.
  EXPECT_EQ(animation.GetRenderMode(), kRenderFlat);
  // An interval of 0 is raised to 1, but the -5 of "s/a2" is kept unchanged, so this is not a
  // general lower limit.
  EXPECT_EQ(animation.GetInterval(), 1);
  EXPECT_TRUE(animation.IsSilent());
  EXPECT_TRUE(animation.GetSampling());
  EXPECT_TRUE(animation.GetMesh()->m_smoothSampling);
  auto& animation2 = Node<CAnimation3D>("s/a2");
  EXPECT_EQ(animation2.GetInterval(), -5);
  EXPECT_FALSE(animation2.GetSampling());
  EXPECT_FALSE(animation2.IsSilent());

  auto& number = Node<CNumber3D>("s/d");
  EXPECT_EQ(number.GetValue(), 42);
  EXPECT_EQ(number.GetCellWidth(), 7);
  // "Auto" takes the full height of the 100 x 8 digit picture, while the width is the 7 the script
  // gave.
  EXPECT_EQ(number.GetCellHeight(), 8);
  EXPECT_EQ(number.GetSettings().digit, 3);
  EXPECT_TRUE(number.GetSettings().fill);
  EXPECT_EQ(number.GetSettings().offset, 2);
  EXPECT_EQ(number.GetSettings().align, kNumberAlignLeft);
}

TEST_F(Creation3DCommands, ObjectsAndButtonsRunTheirClassesInTheScene) {
  // Holder's constructor makes a node with a relative name, so finding "child" below both "s/o"
  // and "s/b" shows that each ran the class with itself as the parent.
  Run("Create3DObject(name=\"s/o\", class=@Holder(), x=5.0, sort=2);"
      "Create3DButton(name=\"s/b\", class=@Holder(), group=\"keys\", y=-4.0);"
      "Create3DObject(name=\"s/none\");",
      "class Holder { method Holder() { Create3DNode(name=\"child\", z=1.0); } }\n");
  auto& object = Node<CObject3D>("s/o");
  EXPECT_EQ(object.GetKind(), kNodeKindObject3D);
  EXPECT_TRUE(object.IsObject());
  ExpectVector(object.GetPosition3D(), 5, 0, 0);
  EXPECT_EQ(object.GetSceneObject()->m_sortKeyPath, (std::vector<int32_t>{0, 2}));
  // The constructor's node hangs below the object's scene object and is sorted with it.
  auto& child = Node<CNode3D>("s/o/child");
  EXPECT_EQ(child.GetSceneObject()->GetParent(), object.GetSceneObject());
  EXPECT_EQ(child.GetSceneObject()->m_sortKeyPath, (std::vector<int32_t>{0, 2, 0}));

  auto& button = Node<CButton3D>("s/b");
  EXPECT_EQ(button.GetKind(), kNodeKindButton3D);
  EXPECT_EQ(button.GetGroupNames(), "keys");
  EXPECT_TRUE(button.IsEnabled());
  ExpectVector(button.GetPosition3D(), 0, -4, 0);
  EXPECT_NE(stage.Scene().Root().FindChildByPath("s/b/child"), nullptr);
  button.Disable();
  EXPECT_FALSE(button.IsEnabled());

  // Without a class the object runs nothing and its 3D motions still work.
  auto& none = Node<CObject3D>("s/none");
  // A motion of 0 ms is applied within AttachAction, so the position is already final and the
  // object is not busy, with no frame run in between.
  none.AttachAction(CMove3DAction(0, test::Int(3), test::Int(4), test::Int(5), false, nullptr));
  ExpectVector(none.GetPosition3D(), 3, 4, 5);
  EXPECT_FALSE(none.IsBusy(kGroupAny));
  // "Silent" keeps waits from waiting for its motions too.
  none.AttachAction(CMove3DAction(1000, test::Int(0), test::Int(0), test::Int(0), false, nullptr));
  EXPECT_TRUE(none.IsBusy(kGroupAny));
  // The 1000 ms motion is still attached here. Only its effect on waiting goes away, which is why
  // the rest time reads 0 although no time has passed.
  none.OnCommand(CCommandValue("Silent"));
  EXPECT_FALSE(none.IsBusy(kGroupAny));
  EXPECT_EQ(none.GetRestTime(kGroupAny), 0u);
}

// Every failure of a 3D object shows its box under the object's own source-file code, with the
// line of the step that failed.
TEST_F(Creation3DCommands, ObjectFailuresCarryTheObjectsOwnCode) {
  // Asker's constructor is empty, so the object starts without trouble and each method fails only
  // when a case calls it: two ask for the place of a node that does not exist, and Spin never
  // ends.
  Run("Create3DObject(name=\"s/o\", class=@Asker());",
      "class Asker {\n  float $x = 0.0;\n  method Asker() { }\n"
      "  method AskX() { operate $x = GetDecorGlobalX(\"nothing\"); }\n"
      "  method AskY() { operate $x = GetDecorGlobalY(\"nothing\"); }\n"
      "  method Spin() { while (1 == 1) { } }\n}\n");
  auto& object = Node<CObject3D>("s/o");
  auto make = [](const char* file, const char* name) {
    return std::make_unique<CObject3D>(CFilePath(file), CCommandValue(name));
  };
  // This object is never added to a stage or started, which leaves it with neither a script stage
  // nor a running class for the cases that need that state.
  CObject3D alone(CFilePath("main.txt"), CCommandValue("Asker"));
  // A 3D stage on no script stage: its objects start without joining one, or on the one given.
  CStage3D loose(0, 0, 0, 160, 120, 80, 60);
  // Joins the steps of a start by hand: the script stage is set before Start, which looks the file
  // and class up there. Null stands for no script stage. The child's name is file plus class, such
  // as "other.txtAsker", so the cases sharing this 3D stage never collide.
  auto startUnder = [&](const char* file, const char* name, CScriptObject* scriptStage) {
    const std::string child = std::string(file) + name;
    loose.AddChild(child, make(file, name));
    CNodeBase& added = *loose.FindChildByPath(child);
    added.SetStage(scriptStage);
    added.Start();
  };
  struct Case {
    const char* what;
    std::function<void()> action;
    int line;
  };
  // A missing class is met on two paths. Below "s", which is already on a script stage, AddChild
  // itself fails at 363; below the loose stage adding succeeds and Start fails at 1079.
  const Case cases[] = {
      {"joining no script stage", [&] { alone.OnStageAttach(); }, 357},
      {"joining with a class the file lacks", [&] { Node<CStage3D>("s").AddChild("nope", make("main.txt", "Nope")); },
       363},
      {"evaluating without a script", [&] { alone.Evaluate(stage.Compile("1")); }, 860},
      {"a value missing", [&] { object.RefuseMissingValue(); }, 866},
      {"a command at a path", [&] { object.RunCommandAt(CFilePath("main.txt"), CCommandValue("AskX")); }, 620},
      {"a method without a class", [&] { alone.RunCommand(CCommandValue("AskX")); }, 1057},
      {"a method the class lacks", [&] { object.RunCommand(CCommandValue("Nothing")); }, 1061},
      {"starting without a script stage", [&] { startUnder("main.txt", "Asker", nullptr); }, 1073},
      {"starting on a file not loaded", [&] { startUnder("other.txt", "Asker", &stage); }, 1076},
      {"starting on a class the file lacks", [&] { startUnder("main.txt", "Nope", &stage); }, 1079},
      {"the global x of nothing", [&] { object.OnCommand(CCommandValue("AskX")); }, 160},
      {"the global y of nothing", [&] { object.OnCommand(CCommandValue("AskY")); }, 184},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The code stays 20135 throughout and just the line tells the failures apart, so two cases
    // must not be merged even where their causes look alike.
    ExpectInternalError(c.action, 20135, c.line);
  }
  ResetErrorBoxFlags();
  // The endless loop raises a box of its own kind, here answered with IDNO, after which the
  // command must end in an exception. It is checked apart from the table because its caption
  // matters too.
  CRecordedMessageBoxes boxes(IDNO);
  EXPECT_THROW(object.OnCommand(CCommandValue("Spin")), CException_Internal);
  ASSERT_FALSE(boxes.GetBoxes().empty());
  EXPECT_NE(boxes.GetBoxes()[0].caption.find("InfiniteLoop"), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20135-1027 "), std::string::npos) << boxes.GetBoxes()[0].text;
}

TEST_F(Creation3DCommands, RefusedWordsAreSyntaxErrors) {
  struct Case {
    const char* body;
    int line;
  };
  // Equal lines mark a shared check: the node and the object refuse a sort at 245, the node and
  // the button a hit word at 257. Each stage origin has two lines, one for a wrong word and one
  // for a value of the wrong type, such as 1.5 or true.
  const Case cases[] = {
      {"Create3DNode(name=\"n\", sort=\"yes\");", 245},
      {"Create3DNode(name=\"n\", sort=1.5);", 245},
      {"Create3DNode(name=\"n\", hit=\"Rect\");", 257},
      {"Create3DButton(name=\"n\", hit=\"Rect\");", 257},
      {"Create3DObject(name=\"n\", sort=\"front\");", 245},
      {"Create3DImage(name=\"n\", image=\"a.png\", render=\"Smooth\");", 2198},
      {"Create3DColor(name=\"n\", render=\"default\");", 2239},
      {"Create3DModel(name=\"n\", model=\"a.lwo\", render=\"Wire\");", 2274},
      {"Create3DNumber(name=\"n\", image=\"a.png\", align=\"Middle\");", 2347},
      {"Create3DStage(name=\"n\", proj=\"Fisheye\");", 2042},
      {"Create3DStage(name=\"n\", render=\"Default\");", 2049},
      {"Create3DStage(name=\"n\", render=\"Smooth\");", 2060},
      {"Create3DStage(name=\"n\", origin_x=\"Middle\");", 2071},
      {"Create3DStage(name=\"n\", origin_x=1.5);", 2081},
      {"Create3DStage(name=\"n\", origin_y=\"Center\");", 2092},
      {"Create3DStage(name=\"n\", origin_y=true);", 2102},
      // Words are checked even when another argument is a variable.
      {"float $x = 0.0; Create3DImage(name=\"n\", image=\"a.png\", x=$x, render=\"Smooth\");", 2198},
  };
  // The files named in these bodies need not exist, because the words are refused during
  // compilation, before any node could load a picture or model.
  for (const Case& c : cases) ExpectRefused(c.body, c.line);
}

TEST_F(Creation3DCommands, MotionsMoveZoomAndTurnAtExactMilliseconds) {
  // The move's x and z are absolute targets and its missing y keeps the node's 7. The zoom and the
  // turn are relative, so they add to what the creation set: 90 + 90 degrees gives 180.
  Run("Create3DNode(name=\"s/n\", x=30.0, y=7.0, sx=100%, rx=90.0);"
      "Move3D(to=\"s/n\", time=1000, x=130, z=-10);"
      "Zoom3D(to=\"s/n\", time=500, sx=100%, sy=300%, relative=true);"
      "Rotate3D(to=\"s/n\", time=0, rx=90.0, relative=true);");
  auto& n = Node<CNode3D>("s/n");
  ExpectVector(n.GetRotation3D(), 180 * kDegree, 0, 0);  // time 0: at once
  stage.RunFrame(250);
  // A quarter of the move: x = 30 + (130 - 30) * 0.25 = 55 and z = -10 * 0.25 = -2.5.
  ExpectVector(n.GetPosition3D(), 55, 7, -2.5);
  // Half of the zoom's 500 ms: x = 1 + 1 * 0.5 = 1.5 and y = 1 + 3 * 0.5 = 2.5.
  ExpectVector(n.GetScale3D(), 1.5, 2.5, 1.5);  // the factors are added, sz 100% too
  // This reaches 1000 ms in total, the exact end of the move and well past the zoom's 500, so the
  // scale must stop at its target rather than run on.
  stage.RunFrame(750);
  ExpectVector(n.GetPosition3D(), 130, 7, -10);
  ExpectVector(n.GetScale3D(), 2, 4, 2);
  EXPECT_FALSE(n.IsBusy(kGroupAny));
}

// A 3D object's own script aims its 3D motions at the object itself when it names no target.
TEST_F(Creation3DCommands, AnObjectsScriptMovesTheObjectItself) {
  Run("Create3DObject(name=\"s/o\", class=@Mover());",
      "class Mover { method Mover() { }\n  method Go() { Move3D(time=1000, x=100, y=20); } }\n");
  auto& object = Node<CObject3D>("s/o");
  // The constructor starts nothing, so the object rests at the origin until this command runs Go.
  // Half of the 1000 ms then brings it to (50, 10, 0), with the unnamed z unchanged.
  object.OnCommand(CCommandValue("Go"));
  stage.RunFrame(500);
  ExpectVector(object.GetPosition3D(), 50, 10, 0);
  stage.RunFrame(500);
  ExpectVector(object.GetPosition3D(), 100, 20, 0);
}

}  // namespace
}  // namespace kvq
