/*
 * Checks text nodes in two settings: laid out alone through LoadResources, and typed out frame by
 * frame on a stage that records what the node reports. MakeText gives both the same face, size and
 * timing, so expected times can be worked out by hand. The layout tests first measure one
 * character and state their expectations in its width and height, which keeps them independent of
 * the font's exact metrics. The typing tests add the node to the stage, which builds it at once,
 * so layout settings must be made before that. They then compare the recorded events, or the
 * picture the frames redrew against one drawn afresh.
 */
#include "text/text_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "platform/sjis_utf8.h"
#include "scene/color_node.h"
#include "script/values/command_value.h"
#include "script/values/sound_channel_status.h"
#include "tests/support/counting_face_cache.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/test_draw_effect.h"

namespace kvq {
namespace {

// A text in the Gothic face at 16, typing Normal at 100 ms intervals for 200 ms each.
std::unique_ptr<CTextNode> MakeText(const std::string& markup, int32_t width = 0, int32_t height = 0) {
  // The markup is Shift-JIS, so callers convert Japanese text first, while plain ASCII can be
  // passed as it is. A width of 0 also switches the fixed width off below, which leaves the text
  // unwrapped.
  auto node = std::make_unique<CTextNode>(0, 0, 0, width, height, markup);
  node->GetFontState().face = "G";
  node->SetBaseSize(16);
  node->SetBaseInterval(100);
  node->SetBaseSpeed(200);
  node->SetAntiAliasMode(1);
  node->SetFixedWidth(width != 0);
  return node;
}

// Only character elements are collected, in element order, so an index into the result counts
// characters and skips marks and pictures. The kind check is what makes the cast below valid.
std::vector<CIntRect> Cells(const CTextNode& node) {
  std::vector<CIntRect> cells;
  for (const auto& element : node.GetElements()) {
    if (element->GetKind() == CTextElement::kChar) {
      const CTextCell& cell = static_cast<const CTextCharElement&>(*element).cell;
      cells.push_back({cell.left, cell.top, cell.right, cell.bottom});
    }
  }
  return cells;
}

// Comparing strings makes a failed expectation print readable coordinates: a cell from 5,0 to
// 21,16 becomes "(5,0,21,16)".
std::string Describe(const std::vector<CIntRect>& cells) {
  std::string out;
  for (const CIntRect& r : cells) {
    out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  return out;
}

class TextNodeLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    // The size of a cell depends on the font in use, so it is measured from a one-character text
    // instead of being written down.
    auto probe = MakeText(Utf8ToSjis("あ"));
    probe->LoadResources();
    const CIntRect cell = Cells(*probe).at(0);
    w = cell.Width();
    h = cell.Height();
    // The tests derive boxes such as w - 1 and w / 2 from these, which would mean little for a
    // tiny cell. A fatal failure in SetUp keeps the test body from running.
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 8);
  }
  void TearDown() override { ResetErrorBoxFlags(); }

  int32_t w = 0;
  int32_t h = 0;
};

TEST_F(TextNodeLayoutTest, LinesWrapAtTheBoxAndBreakAtMarks) {
  struct Case {
    const char* markup;
    int32_t box;  // 0: no wrapping
    const char* what;
  };
  // Indents: 5 at the head and after a line break mark, 3 after a wrap.
  auto node = MakeText(Utf8ToSjis("あああ"), 5 + 2 * w + w / 2);
  node->SetIndentHead(5);
  node->SetIndentNext(3);
  node->LoadResources();
  // A line is at least the font size 16 high, and 8 of line space follows it. With w = 16 the box
  // is 45 wide: two characters end at 37, a third would end at 53, so it wraps.
  const int32_t line = std::max(16, h) + 8;
  EXPECT_EQ(Describe(Cells(*node)),
            Describe({{5, 0, 5 + w, h}, {5 + w, 0, 5 + 2 * w, h}, {3, line, 3 + w, line + h}}));
  // The picture is as wide as its longest line, not as the box, and its height leaves out the line
  // space after the last line.
  EXPECT_EQ(node->GetSize().width, 5 + 2 * w);
  EXPECT_EQ(node->GetSize().height, line + h);
  // The end point lies just after the last character, at the top of its line.
  EXPECT_EQ(node->GetEndPoint().x, 3 + w);
  EXPECT_EQ(node->GetEndPoint().y, line);

  // A box of 1000 rules out wrapping, so the second line can only come from the mark and must
  // start at the head indent 5, not at 3.
  auto broken = MakeText(Utf8ToSjis("あ<BR>あ"), 1000);
  broken->SetIndentHead(5);
  broken->SetIndentNext(3);
  broken->LoadResources();
  EXPECT_EQ(Describe(Cells(*broken)), Describe({{5, 0, 5 + w, h}, {5, line, 5 + w, line + h}}));
  // Left aligned lines keep the picture to the text.
  EXPECT_EQ(broken->GetSize().width, 5 + w);
}

TEST_F(TextNodeLayoutTest, ACharacterWiderThanTheBoxFollowsAnEmptyFirstLine) {
  // The box is one pixel too narrow for the character. The first line ends empty but keeps its
  // height, so the character lands at 16 + 8 = 24 with the wrap indent 2, and is placed there
  // although it still does not fit.
  auto node = MakeText(Utf8ToSjis("あ"), w - 1);
  node->SetIndentNext(2);
  node->LoadResources();
  EXPECT_EQ(Describe(Cells(*node)), Describe({{2, 24, 2 + w, 24 + h}}));
}

TEST_F(TextNodeLayoutTest, LinesAlignInTheBox) {
  struct Case {
    int32_t hAlign;
    const char* markup;
    std::vector<int32_t> lefts;
  };
  // With w = 16, mode 2 centres two characters at 34 and 50, and mode 4 moves them to 68 and 84.
  // Mode 5 spreads them to the edges, at 0 and 84; a third takes the middle at 42, and a lone
  // character is centred there too.
  const int32_t box = 100;
  const std::vector<Case> cases = {
      {1, "ああ", {0, w}},
      {2, "ああ", {(box - 2 * w) / 2, (box - 2 * w) / 2 + w}},
      {4, "ああ", {box - 2 * w, box - w}},
      {5, "あ", {(box - w) / 2}},
      {5, "ああ", {0, box - w}},
      {5, "あああ", {0, (box - w) / 2, box - w}},
  };
  for (const Case& c : cases) {
    auto node = MakeText(Utf8ToSjis(c.markup), box);
    node->SetHAlign(c.hAlign);
    node->LoadResources();
    std::vector<int32_t> lefts;
    for (const CIntRect& cell : Cells(*node)) lefts.push_back(cell.left);
    EXPECT_EQ(lefts, c.lefts) << "h_align " << c.hAlign << " " << c.markup;
    // Any alignment but left places characters relative to the box, so the picture has to span all
    // of it. Left alignment shrinks to the text.
    EXPECT_EQ(node->GetSize().width, c.hAlign == 1 ? 2 * w : box);
  }
  // Without a line there is nothing to align in the box.
  for (const int32_t hAlign : {2, 4, 5}) {
    auto empty = MakeText("", box);
    empty->SetHAlign(hAlign);
    empty->LoadResources();
    EXPECT_EQ(empty->GetSize().width, 0) << "h_align " << hAlign;
    EXPECT_EQ(empty->GetSize().height, 0) << "h_align " << hAlign;
  }
}

// Measuring a character takes its face from the faces already open: a text
// opens the faces of its font states once, however long its lines are, and
// measures each character as the short text does.
TEST_F(TextNodeLayoutTest, ATextOpensTheFacesOfItsFontStatesOnceHoweverLongItIs) {
  // Five characters in three font states: the base, size 24, and size 24 in bold. Closing both
  // tags returns to the base state, so repeating the piece adds no new state.
  const std::string piece = Utf8ToSjis("あiw<FONT size=24>か<B>M</B></FONT>");
  int opensForOne = 0;
  int32_t widthOfOne = 0;
  for (int pieces : {1, 1000}) {
    std::string markup;
    for (int i = 0; i < pieces; ++i) markup += piece;
    // The counter must be in place before LoadResources opens any face, and a new one for each
    // round makes both start from nothing.
    CCountingFaceCache faces;
    auto node = MakeText(markup);
    node->LoadResources();
    const std::vector<CIntRect> cells = Cells(*node);
    ASSERT_EQ(cells.size(), 5u * pieces);
    if (pieces == 1) {
      opensForOne = faces.GetOpens();
      widthOfOne = node->GetSize().width;
      EXPECT_GE(opensForOne, 3) << "three font states";
      continue;
    }
    EXPECT_EQ(faces.GetOpens(), opensForOne) << pieces << " pieces";
    // The width is an exact multiple only if a character measures the same whatever stands beside
    // it. The product is taken in 64 bits so that it cannot overflow.
    EXPECT_EQ(node->GetSize().width, int64_t{widthOfOne} * pieces);
    EXPECT_EQ(cells.back().right, node->GetSize().width);
  }
}

TEST_F(TextNodeLayoutTest, VerticalColumnsRunFromTheRight) {
  auto node = MakeText(Utf8ToSjis("ああ<BR>あ"));
  node->SetHorizontal(false);
  node->LoadResources();
  const std::vector<CIntRect> cells = Cells(*node);
  ASSERT_EQ(cells.size(), 3u);
  // The box is automatic, so the right edge where the first column starts is known only after the
  // layout and is read back here.
  const int32_t picture = node->GetSize().width;
  // The first column at the right edge, its characters downward.
  EXPECT_EQ(cells[0].right, picture);
  EXPECT_EQ(cells[1].left, cells[0].left);
  EXPECT_EQ(cells[1].top, cells[0].bottom);
  // The second column one column width and the line space to the left.
  EXPECT_EQ(cells[2].left, 0);
  EXPECT_EQ(cells[2].top, 0);
  // In vertical text the end point is below the last character, where horizontal text has it to
  // the right.
  EXPECT_EQ(node->GetEndPoint().y, cells[2].bottom);
}

TEST_F(TextNodeLayoutTest, RubiesBecomeChildrenOverTheirBase) {
  auto node = MakeText(Utf8ToSjis("<RUBY text='かな'>漢字</RUBY>あ"));
  node->SetRubySize(8);
  node->SetRubyOffset(2);
  node->LoadResources();
  // Rubies are child nodes of the text, and the first one is found under the name RUBY0000.
  auto* ruby = dynamic_cast<CTextNode*>(node->FindChildByPath("RUBY0000"));
  ASSERT_NE(ruby, nullptr);
  EXPECT_EQ(ruby->GetText(), Utf8ToSjis("かな"));
  // The ruby's top is its offset less its size, 2 - 8 = -6, which puts it above the base line.
  EXPECT_EQ(ruby->GetPosition().y, 2 - 8);
  // Two ruby characters over two base characters share the base's time less one interval.
  EXPECT_EQ(ruby->GetFontState().interval, 100);
  EXPECT_EQ(ruby->GetFontState().face, "G");
  EXPECT_EQ(ruby->GetFontState().size, 8);
  const double centre = ruby->GetPosition().x + ruby->GetBoxWidth() / 2.0;
  // The base is two characters wide, 2 * w, so its centre is at w. The tolerance of 1 allows for
  // rounding to whole pixels.
  EXPECT_NEAR(centre, w, 1.0);
  // A ruby stays hidden until the typing reaches its base.
  EXPECT_FALSE(ruby->IsVisible());

  // One ruby character over two base characters shows halfway through them at once.
  auto single = MakeText(Utf8ToSjis("<RUBY text='か'>漢字</RUBY>"));
  single->LoadResources();
  auto* one = dynamic_cast<CTextNode*>(single->FindChildByPath("RUBY0000"));
  ASSERT_NE(one, nullptr);
  // With a speed of 0 the character itself takes no time, so the total below is purely the start
  // delay.
  EXPECT_EQ(one->GetFontState().speed, 0);
  EXPECT_EQ(one->GetTotalTypingTime(), 100);  // its start delay: half of 200
}

// A ruby child takes its render mode from the anti-aliasing setting, whatever its parent's.
TEST_F(TextNodeLayoutTest, ARubyTakesTheRenderModeOfTheSetting) {
  // The configuration is shared by the whole process, so its values are kept here and put back
  // after the loop.
  const SystemConfigValues saved = GetSystemConfig().GetValues();
  for (const bool antiText : {false, true}) {
    SystemConfigValues values = saved;
    values.IsAntiText = antiText;
    GetSystemConfig().SetValues(values);
    auto node = MakeText(Utf8ToSjis("<RUBY text='か'>漢</RUBY>"));
    // The parent's mode 3 differs from the 1 the ruby gets with the setting off, which shows that
    // the ruby does not copy its parent.
    node->SetAntiAliasMode(3);
    node->LoadResources();
    auto* ruby = dynamic_cast<CTextNode*>(node->FindChildByPath("RUBY0000"));
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->GetAntiAliasMode(), antiText ? 3 : 1);
    EXPECT_EQ(node->GetAntiAliasMode(), 3);
  }
  GetSystemConfig().SetValues(saved);
}

TEST_F(TextNodeLayoutTest, ARubyBrokenByAWrapCoversItsFirstLine) {
  // The box holds two of the four base characters. The ruby is not split: it stays one child,
  // centred over the first two, so with w = 16 its centre is at 16.
  auto node = MakeText(Utf8ToSjis("<RUBY text='かなかな'>漢字漢字</RUBY>"), 2 * w);
  node->LoadResources();
  auto* ruby = dynamic_cast<CTextNode*>(node->FindChildByPath("RUBY0000"));
  ASSERT_NE(ruby, nullptr);
  EXPECT_EQ(Cells(*node).at(2).left, 0);  // the base wrapped after two characters
  EXPECT_NEAR(ruby->GetPosition().x + ruby->GetBoxWidth() / 2.0, w, 1.0);
  EXPECT_EQ(ruby->GetPosition().y, -8);
}

// Each fault's box, and under it the detail that names the ruby or the picture.
TEST_F(TextNodeLayoutTest, RubyFaultsAreInternalErrors) {
  struct Case {
    std::string markup;
    int32_t rubySize;
    int line;
    std::string detail;
  } const cases[] = {
      {"<RUBY text='か'>漢</RUBY>", 0, 281, "the ruby \"か\" cannot be drawn at the ruby size 0: it must be 1 or more"},
      {"<RUBY text='a'>x<RUBY text='b'>y", 8, 249,
       "the ruby \"b\" opens inside the ruby \"a\", which is not closed yet: close it with </RUBY> first"},
      {"<IMG src=\"cg/none.png\">", 8, 68,
       "<IMG> src: cannot read \"cg/none.png\" from the archive \"cg.dat\" (it is missing, or the archive is missing or "
       "damaged)"},
  };
  for (const Case& c : cases) {
    auto node = MakeText(Utf8ToSjis(c.markup));
    // Just the first case depends on this, as 0 is below the smallest size a ruby can be drawn at.
    // The other two use 8 so that nothing but their markup is at fault.
    node->SetRubySize(c.rubySize);
    // Recording starts before LoadResources, and a new recorder per case lets the count of one box
    // hold for that case alone.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(node->LoadResources(), CException_Internal) << c.markup;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.markup;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20111-" + std::to_string(c.line) + " "), std::string::npos) << c.markup;
    // The node works in Shift-JIS, while the expected detail is UTF-8, so the ruby's text has to
    // be converted on its way into the box.
    EXPECT_EQ(boxes.GetBoxes()[0].detail, c.detail) << c.markup;
    ResetErrorBoxFlags();
  }
}

TEST_F(TextNodeLayoutTest, ExtremeSpacesStayInsideThePicture) {
  // Cells reach outside the picture or far away; rendering, drawing and hits stay inside it (the
  // sanitizer build checks) and a picture too large to make is left out.
  struct Case {
    const char* markup;
    int32_t charSpace;
    int32_t indent;
  };
  // The first case makes cells overlap and start left of the picture. The others bring positions
  // close to or past the limits of a 32-bit integer, in both directions, where adding a space or
  // an indent could overflow.
  const Case cases[] = {
      {"あ<SPACE size=-40>いう", -30, -7},
      {"a<SPACE size=2000000000>b", 0, 0},
      {"a<SPACE size=-2000000000>b", 0, 0},
      {"abc", INT32_MIN, INT32_MAX},
      {"abc", INT32_MAX, INT32_MIN},
  };
  for (const Case& c : cases) {
    for (const bool horizontal : {true, false}) {
      auto node = MakeText(Utf8ToSjis(c.markup));
      node->SetHorizontal(horizontal);
      node->SetCharSpace(c.charSpace);
      node->SetIndentHead(c.indent);
      node->LoadResources();
      CImage32 target;
      target.CreateFilled(64, 64, 0xFF000000u);
      // The shift puts the text's origin inside the 64 by 64 target, so parts reaching left of or
      // above it have pixels to fall on.
      CDrawTransform place;
      place.Translate(40, 20);
      node->SetTypingState(kTextTyping);
      // 50 ms is a quarter of the 200 ms a character takes, so the first draw goes through
      // half-typed text. TypeOut below then sends the same cells through the finished drawing.
      node->UpdateActions(50);
      node->DrawSelf(target, place, nullptr);
      node->ContainsPoint(45, 25, place, true);
      node->OnCommand(CCommandValue("TypeOut"));
      node->DrawSelf(target, place, nullptr);
      node->ContainsPoint(45, 25, place, true);
      EXPECT_EQ(node->GetTypingState(), kTextTypedOut) << c.markup;
    }
  }
}

// Records what a text node tells its stage and plays.
class CRecordingSound : public CSoundChannelStatus {
 public:
  // Channels are reported idle with no time left, so sound does not hold up the typing.
  bool IsBusy(const std::string&, int) override { return false; }
  uint32_t GetRestTime(const std::string&, int) override { return 0; }
  // The prefix tells the sound of a typed character from that of a <SOUND> mark, and only the file
  // name is kept.
  void PlayTypingSound(const CFilePath& path) override { played.push_back("type " + path.GetFileName()); }
  void PlaySoundMark(const CFilePath& path) override { played.push_back("mark " + path.GetFileName()); }
  std::vector<std::string> played;
};

// All callbacks write to one list, so a test can check their order across the different kinds as
// well as their number.
class CTextStage : public test::CSceneFrameDriver {
 public:
  CTextStage() : CSceneFrameDriver(0xFFFFFFFFu) {}
  void OnTextLine(const std::string& id, const std::string& text, const std::string& voice, bool bracketed,
                  int sameLabel) override {
    // The text is converted to UTF-8 so that it compares equal to the literals in the tests. The
    // two flags are written as numbers, a bracketed line as 1.
    events.push_back("line " + id + " " + SjisToUtf8(text) + " " + voice + " " + std::to_string(bracketed) + " " +
                     std::to_string(sameLabel));
  }
  void OnTextPageBegin(CNodeBase*) override { events.push_back("begin"); }
  void OnTextPageEnd(CNodeBase*, const CIntPoint& point, int count) override {
    events.push_back("end " + std::to_string(point.x) + "," + std::to_string(point.y) + " " + std::to_string(count));
  }
  void OnTextNodeStop(CNodeBase*) override { events.push_back("stop"); }
  CSoundChannelStatus* GetSoundChannels() override { return &sound; }

  std::vector<std::string> events;
  CRecordingSound sound;
};

class TextNodeTypingTest : public testing::Test {
 protected:
  // A white background redraws what a text leaves.
  void SetUp() override {
    ResetErrorBoxFlags();
    // The background is the same white that FullDraw fills its picture with, so the two agree
    // wherever no text is drawn.
    stage.AddObject("Back", std::make_unique<CColorNode>(0, 0, -1, CTextStage::kWidth, CTextStage::kHeight,
                                                         0xFFFFFFFFu, kBlendNormal));
  }
  void TearDown() override { ResetErrorBoxFlags(); }

  // Adding the node builds it and starts its reports. The stage owns it from then on, so the
  // reference is valid only until "T" is removed.
  CTextNode& Add(std::unique_ptr<CTextNode> node) { return stage.AddObject("T", std::move(node)); }
  // The tree drawn afresh over the corner where the tests' texts lie, to compare with what the
  // frames redrew there.
  std::vector<uint32_t> FullDraw() {
    CImage32 picture;
    picture.CreateFilled(CTextStage::kWidth, CTextStage::kHeight, 0xFFFFFFFFu);
    // Drawing is limited to the corner, so only pixels inside it may be compared.
    stage.Root().Draw(picture, CDrawTransform(), &kCorner);
    return Corner(picture);
  }
  std::vector<uint32_t> Shown() { return Corner(stage.GetPicture()); }
  // Copies the rows one after another, right and bottom excluded. The corner gives 240 * 200 =
  // 48000 pixels, and pixel i lies at column i % 240 of row i / 240.
  static std::vector<uint32_t> Corner(const CImage32& picture) {
    std::vector<uint32_t> pixels;
    for (int32_t y = kCorner.top; y < kCorner.bottom; ++y) {
      pixels.insert(pixels.end(), picture.GetRow(y) + kCorner.left, picture.GetRow(y) + kCorner.right);
    }
    return pixels;
  }

  // The failure message in FramesRedrawWhatTheTypingChanges divides by this width, 240, so the two
  // must change together.
  static constexpr CIntRect kCorner{0, 0, 240, 200};
  CTextStage stage;
};

TEST_F(TextNodeTypingTest, TypingEndsAtItsTotalTimeAndReportsOnce) {
  auto node = MakeText(Utf8ToSjis("あい"));
  node->SetVoice("L1", CFilePath("v\\a.ogg"), 3, false, 1.0f, 0.0f, 1.0f);
  CTextNode& text = Add(std::move(node));
  EXPECT_EQ(stage.events, (std::vector<std::string>{"begin"}));
  // The second character starts after one interval of 100 ms and takes 200 ms, which makes 300.
  ASSERT_EQ(text.GetTotalTypingTime(), 300);
  EXPECT_EQ(text.GetRestTime(1), 300u);
  // Stopping 1 ms short shows that the text is still busy up to the very end of its total time.
  stage.RunFrame(299);
  EXPECT_EQ(text.GetTypingState(), kTextTyping);
  EXPECT_TRUE(text.IsBusy(1));
  EXPECT_EQ(text.GetRestTime(6), 1u);
  stage.RunFrame(1);
  EXPECT_EQ(text.GetTypingState(), kTextTypedOut);
  EXPECT_FALSE(text.IsBusy(1));
  const CIntPoint end = text.GetEndPoint();
  // The reported point is halfway down the last line, not at its top: the height left below the
  // end point is halved and added. The closing 2 is the number of characters.
  const std::string endEvent = "end " + std::to_string(end.x) + "," +
                               std::to_string(end.y + (text.GetSize().height - end.y) / 2) + " 2";
  EXPECT_EQ(stage.events, (std::vector<std::string>{"begin", "line L1 「あい」 v\\a.ogg 1 0", endEvent}));
  // A text already typed out has nothing to finish, so the command adds no event. Typing it again
  // does count as a new run, and finishing that brings the list from 3 to 5.
  text.OnCommand(CCommandValue("TypeOut"));
  EXPECT_EQ(stage.events.size(), 3u);
  text.OnCommand(CCommandValue("Typing"));
  EXPECT_EQ(text.GetTypingState(), kTextTyping);
  text.OnCommand(CCommandValue("TypeOut"));
  EXPECT_EQ(stage.events.size(), 5u);
  text.OnCommand(CCommandValue("Erase"));
  EXPECT_EQ(text.GetTypingState(), kTextErased);
  stage.Root().RemoveByPath("T");
  // The test runs a frame after the removal before it looks for the stop event.
  stage.RunFrame(0);
  EXPECT_EQ(stage.events.back(), "stop");
}

TEST_F(TextNodeTypingTest, AnEmptyTextReportsBeforeItsBegin) {
  CTextNode& text = Add(MakeText(""));
  EXPECT_EQ(text.GetSize().width, 0);
  // With nothing to type the text is finished as soon as it is built, so its end comes before the
  // stage announces the page. The point and the count are zero, and no line is reported.
  EXPECT_EQ(stage.events, (std::vector<std::string>{"end 0,0 0", "begin"}));
}

TEST_F(TextNodeTypingTest, SoundsFireOncePerElement) {
  // With 100 ms intervals, a sounds at 0 and b at 100, while at 50 nothing new is due. The mark is
  // played by 200, and c is silent because the font tag that carried the sound is closed.
  CTextNode& text = Add(MakeText("<FONT sound=\"click.wav\">ab</FONT><SOUND src=\"bell.wav\">c"));
  stage.RunFrame(0);
  EXPECT_EQ(stage.sound.played, (std::vector<std::string>{"type click.wav"}));
  stage.RunFrame(50);
  EXPECT_EQ(stage.sound.played.size(), 1u);
  stage.RunFrame(50);
  stage.RunFrame(100);
  EXPECT_EQ(stage.sound.played, (std::vector<std::string>{"type click.wav", "type click.wav",
                                                          "mark bell.wav"}));
  stage.RunFrame(1000);
  EXPECT_EQ(stage.sound.played.size(), 3u);
  EXPECT_EQ(text.GetTypingState(), kTextTypedOut);
}

TEST_F(TextNodeTypingTest, FramesRedrawWhatTheTypingChanges) {
  for (int32_t effect : {1, 2, 3, 9, 13}) {
    auto node = MakeText(Utf8ToSjis("あいう<BR>えお"));
    node->SetTypeEffect(effect);
    // Five characters at 40 ms need 4 * 40 + 200 = 360 ms, about 22 frames of 17 ms. Since 17 does
    // not divide 40, the frames fall at varying points within the characters.
    node->SetBaseInterval(40);
    node->SetPosition(30, 40);
    CTextNode& text = Add(std::move(node));
    stage.RunFrame(0);
    // The limit of 40 frames turns a text that does not finish into a failed expectation after the
    // loop instead of an endless test.
    for (int frame = 0; frame < 40 && text.GetTypingState() == kTextTyping; ++frame) {
      stage.RunFrame(17);
      const std::vector<uint32_t> shown = Shown(), full = FullDraw();
      size_t first = 0;
      while (first < shown.size() && shown[first] == full[first]) ++first;
      // When the pictures agree, first is one past the last pixel. That is harmless because the
      // message after the macro is evaluated only on failure.
      ASSERT_EQ(first, shown.size()) << "effect " << effect << " frame " << frame << " at " << first % 240 << ","
                                     << first / 240 << " " << std::hex << shown[first] << " " << full[first];
    }
    EXPECT_EQ(text.GetTypingState(), kTextTypedOut) << effect;
    stage.RunFrame(17);
    EXPECT_EQ(Shown(), FullDraw()) << "typed out " << effect;
    // Removal must also redraw the area the text covered. It frees the name T for the next effect
    // on the same stage as well.
    stage.Root().RemoveByPath("T");
    stage.RunFrame(0);
    EXPECT_EQ(Shown(), FullDraw()) << "removed " << effect;
  }
}

TEST_F(TextNodeTypingTest, RubiesTypeWithTheirBase) {
  CTextNode& text = Add(MakeText(Utf8ToSjis("あ<RUBY text='かな'>漢字</RUBY>")));
  auto* ruby = dynamic_cast<CTextNode*>(text.FindChildByPath("RUBY0000"));
  ASSERT_NE(ruby, nullptr);
  stage.RunFrame(0);
  EXPECT_FALSE(ruby->IsVisible());
  // The base follows one character, so it starts at 100 ms, and that is when its ruby appears and
  // begins to type.
  stage.RunFrame(100);
  EXPECT_TRUE(ruby->IsVisible());
  EXPECT_EQ(ruby->GetTypingState(), kTextTyping);
  // TypeOut and Erase given to the parent reach its rubies too, which keeps the two from falling
  // out of step.
  text.OnCommand(CCommandValue("TypeOut"));
  EXPECT_EQ(ruby->GetTypingState(), kTextTypedOut);
  text.OnCommand(CCommandValue("Erase"));
  EXPECT_EQ(ruby->GetTypingState(), kTextErased);
  // Ruby children tell the stage nothing.
  EXPECT_EQ(stage.events.size(), 2u);
}

TEST_F(TextNodeTypingTest, HitsFollowTheGlyphsPixels) {
  // Without the background a miss gives an empty name instead of "Back".
  stage.Root().RemoveByPath("Back");
  // The middle character is a full-width space: it has a cell but no pixels, which separates hits
  // on glyphs from hits on the rectangle.
  auto node = MakeText(Utf8ToSjis("■　■"));
  node->SetPosition(100, 100);
  CTextNode& text = Add(std::move(node));
  text.OnCommand(CCommandValue("TypeOut"));
  stage.RunFrame(0);
  const std::vector<CIntRect> cells = Cells(text);
  const int32_t y = 100 + (cells[0].top + cells[0].bottom) / 2;
  EXPECT_EQ(stage.HitNameAt(100 + (cells[0].left + cells[0].right) / 2, y), "T");
  EXPECT_EQ(stage.HitNameAt(100 + (cells[1].left + cells[1].right) / 2, y), "");
  text.SetHitMode(kHitRect);
  EXPECT_EQ(stage.HitNameAt(100 + (cells[1].left + cells[1].right) / 2, y), "T");
  text.SetHitMode(kHitNone);
  EXPECT_EQ(stage.HitNameAt(100 + (cells[0].left + cells[0].right) / 2, y), "");
  // While typing only the characters shown so far are hit.
  text.SetHitMode(kHitDetail);
  text.OnCommand(CCommandValue("Typing"));
  stage.RunFrame(0);
  const int32_t third = 100 + (cells[2].left + cells[2].right) / 2;
  EXPECT_EQ(stage.HitNameAt(third, y), "");
  // The third character starts at 200 ms, so at 250 it is a quarter typed and can already be hit.
  stage.RunFrame(250);
  EXPECT_EQ(stage.HitNameAt(third, y), "T");
}

TEST_F(TextNodeTypingTest, ADrawEffectShowsTheTextAndLeavesItWhole) {
  CTextNode& text = Add(MakeText("ab"));
  std::vector<uint32_t> draws;
  text.AttachAction(test::CTestDrawEffect(100, {}, &draws));
  // Attaching the effect is enough to change the state. The rest time becomes the effect's 100 ms
  // in place of the typing time.
  EXPECT_EQ(text.GetTypingState(), kTextDrawEffect);
  EXPECT_TRUE(text.IsBusy(6));
  EXPECT_EQ(text.GetRestTime(1), 100u);
  stage.RunFrame(50);
  EXPECT_FALSE(draws.empty());
  // This brings the total to 110 ms, past the effect's 100. The state stays as it was, so the busy
  // check is what shows that the effect is over.
  stage.RunFrame(60);
  EXPECT_FALSE(text.IsBusy(6));
  EXPECT_EQ(text.GetTypingState(), kTextDrawEffect);
  const size_t drawn = draws.size();
  // Forces a redraw. Otherwise an unchanged count could just mean that nothing was drawn at all.
  text.Invalidate();
  stage.RunFrame(10);
  EXPECT_EQ(draws.size(), drawn);  // drawn plainly now
  EXPECT_EQ(Shown(), FullDraw());
}

// A draw effect advances only while the text shows through it, so leaving that state ends the
// effect: a script waiting on the node would otherwise wait for an effect that never moves again.
TEST_F(TextNodeTypingTest, LeavingTheDrawEffectStateDrawsPlainlyAndEndsTheEffect) {
  CTextNode& text = Add(MakeText("ab"));
  std::vector<uint32_t> draws;
  text.AttachAction(test::CTestDrawEffect(100, {}, &draws));
  stage.RunFrame(10);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(text.GetDrawRect().left, -10);  // where the effect draws
  text.OnCommand(CCommandValue("TypeOut"));
  EXPECT_EQ(text.GetTypingState(), kTextTypedOut);
  // With the effect gone, the draw rectangle is the text's own again.
  EXPECT_EQ(text.GetDrawRect().left, 0);
  const size_t drawn = draws.size();
  text.Invalidate();
  stage.RunFrame(10);
  EXPECT_EQ(draws.size(), drawn);
  EXPECT_EQ(Shown(), FullDraw());
  EXPECT_FALSE(text.IsBusy(1));
  EXPECT_FALSE(text.IsBusy(6));
  EXPECT_EQ(text.GetRestTime(6), 0u);
}

TEST_F(TextNodeTypingTest, ClonesKeepTheSettingsAndBuildAgain) {
  auto node = MakeText(Utf8ToSjis("あい"), 120);
  node->SetHAlign(2);
  node->SetVoice("id", CFilePath("v.ogg"), 4, true, 0.5f, 0.25f, 2.0f);
  // The original is built before it is cloned, to show that the clone takes the settings but none
  // of the built elements and has to load for itself.
  node->LoadResources();
  const std::unique_ptr<CNodeBase> copy = node->Clone();
  auto& text = static_cast<CTextNode&>(*copy);
  EXPECT_FALSE(text.IsBuilt());
  EXPECT_TRUE(text.GetElements().empty());
  EXPECT_EQ(text.GetTypingState(), kTextTyping);
  text.LoadResources();
  EXPECT_EQ(Describe(Cells(text)), Describe(Cells(*node)));
  // Centred text keeps the full box, so the width of 120 shows that both the box and the alignment
  // were copied.
  EXPECT_EQ(text.GetSize().width, 120);
}

TEST_F(TextNodeTypingTest, SettersStoreNegativeTimesAndSizesAsGiven) {
  auto node = MakeText("a");
  node->SetBaseSpeed(-5);
  node->SetBaseInterval(-5);
  // The fraction is cut off toward zero, so -3.7 becomes -3, where rounding down would give -4.
  node->SetFontSize(-3.7f);
  EXPECT_EQ(node->GetFontState().speed, -5);
  EXPECT_EQ(node->GetFontState().interval, -5);
  EXPECT_EQ(node->GetFontState().size, -3);
  node->SetBaseSize(-20);
  EXPECT_EQ(node->GetFontState().size, -20);
  // A negative size draws at that character height.
  auto negative = MakeText(Utf8ToSjis("あ"));
  negative->SetBaseSize(-24);
  negative->LoadResources();
  auto positive = MakeText(Utf8ToSjis("あ"));
  positive->SetBaseSize(24);
  positive->LoadResources();
  EXPECT_EQ(negative->GetSize().width, positive->GetSize().width);
  EXPECT_GT(negative->GetSize().width, 0);
  node->SetTypeSpeed(-7);
  node->SetTypeInterval(-8);
  EXPECT_EQ(node->GetFontState().speed, -7);
  EXPECT_EQ(node->GetFontState().interval, -8);
  // Typing with them runs to its end.
  node->SetShortWait(-100);
  node->SetLongWait(-500);
  node->SetStartDelay(-50);
  node->LoadResources();
  node->SetTypingState(kTextTyping);
  // Ten frames of 16 ms make 160 ms. The negative delay and times must neither stall the typing
  // nor push its end beyond that.
  for (int frame = 0; frame < 10; ++frame) node->UpdateActions(16);
  EXPECT_EQ(node->GetTypingState(), kTextTypedOut);
  // A size beyond the int saturates.
  node->SetFontSize(1e20f);
  // Converting a float outside the range of int is undefined in C++, so the setter has to clamp
  // the value before it converts.
  EXPECT_EQ(node->GetFontState().size, INT32_MAX);
  node->SetFontSize(-1e20f);
  EXPECT_EQ(node->GetFontState().size, INT32_MIN);
}

// A lead byte followed by a line feed is one character: measured as a pair and drawn without failing.
TEST_F(TextNodeTypingTest, ALeadByteBeforeALineFeedIsOneCharacterThatDraws) {
  for (const int32_t mode : {1, 2, 3}) {
    // 0x82 opens a two-byte character in Shift-JIS and takes the next byte with it, even a line
    // feed. The four bytes therefore make three cells, and the height of 16 shows that no second
    // line was started.
    auto node = MakeText(std::string("a\x82\nb"));
    node->SetAntiAliasMode(mode);
    node->LoadResources();
    EXPECT_EQ(Cells(*node).size(), 3u) << mode;
    EXPECT_EQ(node->GetSize().height, 16) << mode;
    node->OnCommand(CCommandValue("TypeOut"));
    CImage32 target;
    target.CreateFilled(64, 32, 0);
    node->DrawSelf(target, CDrawTransform(), nullptr);
    EXPECT_EQ(node->GetTypingState(), kTextTypedOut) << mode;
  }
}

TEST_F(TextNodeTypingTest, MarkupFaultsAreReportedWhenChecked) {
  // Building the node with unknown markup raises nothing yet. The fault appears when
  // ParseAndRefresh reads the markup, and it leaves the node unbuilt.
  auto node = MakeText("<BOLD>");
  ExpectSyntaxError([&] { node->ParseAndRefresh(); }, 20109);
  EXPECT_FALSE(node->IsBuilt());
}

}  // namespace
}  // namespace kvq
