// The dynamic text node on its own: pieces appended with tags open from one to the next,
// W marks and "Next", the typing timeline at exact milliseconds, layout with hanging marks,
// caret queries, clearing, and the markup's errors.
#include "text/dynamic_text_node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/text_instructions.h"
#include "script/values/command_value.h"
#include "tests/support/dynamic_text_probe.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "text/saturated_sum.h"

namespace kvq {
namespace {

// Stands in the error box's text as "-20040-", followed by the line of the fault.
constexpr int kMarkupFileCode = 20040;

// The font that governs each character, in text order.
std::vector<CFontState> CharacterFonts(const CDynamicTextNode& node) {
  std::vector<CFontState> fonts;
  // Points into the node's elements and changes at each font element. A piece opens with a font
  // element after its start marker, so the pointer is set before a character needs it.
  const CFontState* font = nullptr;
  for (const auto& element : node.GetElements()) {
    if (element->GetKind() == kDynamicFontChange) font = &static_cast<const CDynamicFontElement&>(*element).font;
    if (element->GetKind() == kDynamicCharacter) fonts.push_back(*font);
  }
  return fonts;
}

// The cast is unchecked: index must come from a search for placed elements, and -1, the answer for
// none, must not get here.
const CDynamicTextPlacedElement& Placed(const CDynamicTextNode& node, int index) {
  return static_cast<const CDynamicTextPlacedElement&>(*node.GetElements()[static_cast<size_t>(index)]);
}

// The indexes of the characters.
std::vector<int> CharacterIndexes(const CDynamicTextNode& node) {
  std::vector<int> indexes;
  // Starting at -1 lets the search include element 0; it excludes the index it is given, so
  // passing the last find moves on, and -1 ends the walk.
  for (int index = node.FindNextPlacedElement(-1); index != -1; index = node.FindNextPlacedElement(index)) {
    indexes.push_back(index);
  }
  return indexes;
}

// The error box keeps flags outside the node, so they are reset before and after each test;
// otherwise a fault in one test could change what the next one sees.
class DynamicTextNodeTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override { ResetErrorBoxFlags(); }

  // A shown, started node: every append types from the moment it comes.
  static CDynamicTextNode& Started(CDynamicTextNode& node) {
    // Start alone leaves the node erased while it is hidden; it has to be visible as well for an
    // append to begin typing.
    node.Start();
    node.SetVisible(true, false);
    return node;
  }

  // The box of the markup's fault at line, and the detail line under it, which must be detail.
  static void ExpectMarkupError(const std::vector<std::string>& pieces, int line, const std::string& detail) {
    // Appends the pieces to a fresh node until one throws, with the recorder in place first to
    // catch the box.
    CDynamicTextNode node(0, 0, 0, 400, 100);
    Started(node);
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(
        {
          for (const std::string& piece : pieces) node.AppendText(piece, "");
        },
        CException_Internal)
        << pieces.back();
    // An ASSERT, because the next line reads the first box.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << pieces.back();
    const auto& box = boxes.GetBoxes()[0];
    EXPECT_NE(box.text.find("-" + std::to_string(kMarkupFileCode) + "-" + std::to_string(line) + " "),
              std::string::npos)
        << pieces.back() << "\n"
        << box.text;
    EXPECT_EQ(box.caption, "Pavane - Sintax Error");
    EXPECT_EQ(box.detail, detail) << pieces.back();
    // Tests call this in a loop, and the next fault has to show its box again.
    ResetErrorBoxFlags();
  }
};

// A closing tag need not name the tag it ends: a closing U ends the open B, and a closing FONT
// also ends the bold opened inside it. An ampersand writes the character after it, so the escaped
// tag in the last case opens nothing and all five characters stay plain.
TEST_F(DynamicTextNodeTest, TagsStayOpenFromOnePieceToTheNext) {
  struct Case {
    std::vector<std::string> pieces;
    std::string shown;
    std::string bold;  // per character: 1 bold
  } const cases[] = {
      {{"<B>ab", "cd</B>e"}, "abcde", "11110"},
      {{"<FONT size=30><B>a", "b</FONT>c"}, "abc", "110"},
      {{"a<B>", "<I>b", "</I>c", "</B>d"}, "abcd", "0110"},
      {{"<B>a", "</U>b"}, "ab", "10"},
      {{"&<B&>&&", "x"}, "<B>&x", "00000"},
  };
  for (const Case& c : cases) {
    CDynamicTextNode node(0, 0, 0, 400, 100);
    Started(node);
    for (const std::string& piece : c.pieces) node.AppendText(piece, "");
    EXPECT_EQ(test::ShownText(node), c.shown);
    std::string bold;
    for (const CFontState& font : CharacterFonts(node)) bold += font.bold ? '1' : '0';
    EXPECT_EQ(bold, c.bold) << c.pieces.front();
  }
}

TEST_F(DynamicTextNodeTest, EachPieceIsMarkedAndAnEmptyPieceChangesNothing) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.Start();  // hidden: appending does not start typing
  EXPECT_EQ(node.GetState(), kDynamicTextErased);
  // An empty piece adds not even its start and end markers.
  node.AppendText("", "x");
  EXPECT_EQ(test::ElementKinds(node), "");
  node.AppendText("a,<BR>", "log");
  // In order: piece start, font, the character a, the pause of the comma, the line break, the log
  // entry and the piece end. The comma turns into time and not into a character.
  EXPECT_EQ(test::ElementKinds(node), "13 2 1 3 4 12 14");
  EXPECT_EQ(node.GetState(), kDynamicTextErased);
  const auto& entry = static_cast<const CDynamicLogEntryElement&>(*node.GetElements()[5]);
  // The log entry drops the comma, while GetText below keeps it.
  EXPECT_EQ(entry.markup, "a<BR>");
  EXPECT_FALSE(entry.sameLabel);
  node.AppendText("b", "log");
  const auto& elements = node.GetElements();
  // The entry stands just before the piece's end marker, hence size - 2. Its label equals that of
  // the piece before.
  EXPECT_TRUE(static_cast<const CDynamicLogEntryElement&>(*elements[elements.size() - 2]).sameLabel);
  EXPECT_EQ(node.GetText(), "a,<BR>b");
}

// Normal typing with interval 100 and speed 200: characters start 100 ms apart and the text
// is typed out when the last effect ends.
TEST_F(DynamicTextNodeTest, TheTimelineRunsAtExactMilliseconds) {
  // The third character starts at 200 and its effect lasts 200, giving 400. At speed 0 the last
  // character still holds its interval of 100, giving 300. A comma pauses 500 ms, so b starts at
  // 600 and ends at 800; a wait of 50 moves b to 150 and the end to 350.
  struct Case {
    const char* markup;
    int32_t total;
  } const cases[] = {
      {"abc", 400},
      {"<FONT effect=\"Bang\">abc", 650},
      {"<FONT speed=0>abc", 300},
      {"a,b", 100 + 500 + 200},
      {"a<WAIT time=50>b", 350},
      {"a<WAIT time=2000000000><WAIT time=2000000000>b", INT32_MAX},  // the sum saturates
  };
  for (const Case& c : cases) {
    CDynamicTextNode node(0, 0, 0, 400, 100);
    node.SetBaseSpeed(200);
    node.SetBaseInterval(100);
    Started(node).AppendText(c.markup, "");
    EXPECT_EQ(node.GetTotalTypingTime(), c.total) << c.markup;
    EXPECT_EQ(node.GetState(), kDynamicTextTyping);
    // One millisecond short of the total must still type, and the last one must finish, also when
    // the total is INT32_MAX.
    node.UpdateActions(c.total - 1);
    EXPECT_EQ(node.GetState(), kDynamicTextTyping) << c.markup;
    node.UpdateActions(1);
    EXPECT_EQ(node.GetState(), kDynamicTextTypedOut) << c.markup;
  }
}

// Spaces, waits and settings at the ends of an int: the layout's and the timeline's sums
// saturate instead of wrapping around (the sanitizer build checks), and the node still types
// out, draws and answers hits.
TEST_F(DynamicTextNodeTest, ExtremeSpacesWaitsAndSettingsSaturate) {
  struct Case {
    const char* markup;
    int32_t space;  // char, line and indent spaces
  };
  // Each markup with its space runs across and down at four alignments: 5 · 2 · 4 = 40 nodes.
  const Case cases[] = {
      {"a<SPACE size=2000000000><SPACE size=2000000000>b", 0},
      {"a<SPACE size=-2000000000><SPACE size=-2000000000>b", 0},
      {"<RUBY text='xy'>a<WAIT time=2000000000><WAIT time=2000000000>bc</RUBY>", 0},
      {"ab<BR>cd", INT32_MAX},
      {"ab<BR>cd", INT32_MIN},
  };
  for (const Case& c : cases) {
    for (const bool horizontal : {true, false}) {
      for (const int32_t align : {1, 2, 4, 5}) {
        SCOPED_TRACE(std::string(c.markup) + (horizontal ? " across" : " down") + ", align " + std::to_string(align));
        CDynamicTextNode node(0, 0, 0, 64, 64);
        node.SetHorizontal(horizontal);
        node.SetFixedWidth(true);
        node.SetCharSpace(c.space);
        node.SetLineSpace(c.space);
        node.SetIndentHead(c.space);
        node.SetIndentNext(c.space);
        node.SetHAlign(align);
        node.SetVAlign(align);
        node.SetRubySize(8);
        node.SetShadow(0xFF000000u);
        node.SetShadowThick(2);
        Started(node).AppendText(c.markup, "");
        CImage32 target;
        target.CreateFilled(64, 64, 0xFF000000u);
        CDrawTransform place;
        place.Translate(40, 20);
        node.UpdateActions(150);
        node.DrawSelf(target, place, nullptr);
        // The answer does not matter here; the call has to get through the saturated positions.
        node.ContainsPoint(45, 25, place, true);
        // The clock stands at 150, so adding INT32_MAX twice would wrap around if the elapsed time
        // did not saturate.
        node.UpdateActions(INT32_MAX);
        node.UpdateActions(INT32_MAX);
        EXPECT_EQ(node.GetState(), kDynamicTextTypedOut);
        node.DrawSelf(target, place, nullptr);
        node.ContainsPoint(45, 25, place, true);
      }
    }
  }
}

TEST_F(DynamicTextNodeTest, TypingWaitsAtAWMarkUntilNext) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSpeed(0);
  Started(node).AppendText("ab<W>cd", "");
  // Two characters at the default interval of 100 put the mark at 200.
  EXPECT_EQ(node.GetTimeUntilWait(), 200);
  node.UpdateActions(199);
  EXPECT_EQ(node.GetState(), kDynamicTextTyping);
  node.UpdateActions(1);
  EXPECT_EQ(node.GetState(), kDynamicTextWaiting);
  EXPECT_FALSE(node.IsBusy(1)) << "a node waiting at a W mark is not busy";
  node.UpdateActions(300);  // the clock runs on while it waits
  node.OnCommand(CCommandValue("Next"));
  EXPECT_EQ(node.GetState(), kDynamicTextTyping);
  // Released after 300 ms of waiting: c and d keep their distance from the mark.
  EXPECT_EQ(node.GetTotalTypingTime(), 200 + 300 + 200);
  // Next came at 200 + 300 = 500, so the end at 700 is 200 ms away; 199 stops one short.
  node.UpdateActions(199);
  EXPECT_EQ(node.GetState(), kDynamicTextTyping);
  node.UpdateActions(1);
  EXPECT_EQ(node.GetState(), kDynamicTextTypedOut);
}

TEST_F(DynamicTextNodeTest, ANextBeforeTheMarkPassesItWithoutWaiting) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSpeed(0);
  Started(node).AppendText("a<W>b<W>c", "");
  // Next counts while the node is still typing: it is kept and used up by the first mark, so
  // typing goes on past 100 and stops at the second mark at 200.
  node.OnCommand(CCommandValue("Next"));
  EXPECT_EQ(node.GetState(), kDynamicTextTyping);
  node.UpdateActions(100);
  EXPECT_EQ(node.GetState(), kDynamicTextTyping) << "the first mark is passed";
  EXPECT_EQ(node.GetTotalTypingTime(), 200) << "a passed mark adds no time; the second still holds";
  node.UpdateActions(100);
  EXPECT_EQ(node.GetState(), kDynamicTextWaiting);
  EXPECT_EQ(node.GetNextCount(), 1);
}

TEST_F(DynamicTextNodeTest, StateCommandsKeepTheElapsedTime) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  Started(node).AppendText("abc", "");
  node.UpdateActions(150);
  // Erase changes the state and leaves the clock at 150, so Typing goes on from there; TypeOut
  // moves the clock to the end.
  node.OnCommand(CCommandValue("Erase"));
  EXPECT_EQ(node.GetState(), kDynamicTextErased);
  node.OnCommand(CCommandValue("Typing"));
  EXPECT_EQ(node.GetElapsed(), 150) << "typing resumes where it was";
  node.OnCommand(CCommandValue("TypeOut"));
  EXPECT_EQ(node.GetState(), kDynamicTextTypedOut);
  EXPECT_EQ(node.GetElapsed(), node.GetTotalTypingTime());
  node.UpdateActions(1000);
  // A piece appended to typed-out text starts at once: a pause covers the gap.
  node.AppendText("d", "");
  EXPECT_EQ(node.GetState(), kDynamicTextTyping);
  // d needs 100 ms, so 100 before the end of the text is its start, which must be the present
  // clock and not the older end of abc.
  EXPECT_EQ(node.GetTimeUntilWait() - 100, node.GetElapsed());
  // Enter is what sets the clock back to 0, which Erase and Typing above do not.
  node.Enter(0);
  EXPECT_EQ(node.GetElapsed(), 0);
}

// 16-pixel full-width characters in a 64-pixel line: four fit; a closing mark may hang past
// the edge, once per line.
TEST_F(DynamicTextNodeTest, OneHangingMarkStaysOnAFullLine) {
  // The literals are double-byte Shift_JIS characters, written as escapes so that they do not
  // depend on the encoding of the source.
  const std::string kana = "\x82\xa0";  // あ
  const std::string stop = "\x81\x42";  // 。
  // Four kana fill the 64 pixels. With hanging on, the first stop stays at the edge and a second
  // one wraps; a fifth kana wraps although hanging is on, since it is not in the list of marks.
  struct Case {
    bool hang;
    std::string text;
    std::vector<int> lineOf;  // per character: the line (by cell top / 26)
  } const cases[] = {
      {true, kana + kana + kana + kana + stop + kana, {0, 0, 0, 0, 0, 1}},
      {false, kana + kana + kana + kana + stop + kana, {0, 0, 0, 0, 1, 1}},
      {true, kana + kana + kana + kana + stop + stop, {0, 0, 0, 0, 0, 1}},
      {true, kana + kana + kana + kana + kana, {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    CDynamicTextNode node(0, 0, 0, 64, 200);
    node.SetBaseSize(16);
    // Size 16 and line space 10 put the line tops at 0 and 26, so cell top / 26 is the line
    // number.
    node.SetLineSpace(10);
    node.SetHangingMarksEnabled(c.hang);
    node.AddHangingMarks({stop});
    Started(node).AppendText(c.text, "");
    std::vector<int> lines;
    for (int index : CharacterIndexes(node)) lines.push_back(Placed(node, index).cell.top / 26);
    EXPECT_EQ(lines, c.lineOf) << c.hang;
  }
}

// A base of three 16-pixel characters under one ruby character: the ruby child is at least
// base + ruby_size - 2 * base / 3 wide, centred over the base, and types at once.
TEST_F(DynamicTextNodeTest, RubyBecomesAChildOverItsBase) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSize(16);
  node.SetRubySize(8);
  Started(node).AppendText("(\x8a\xbf\x8e\x9a\x82\xa0/\x82\xa9)", "");
  auto* ruby = dynamic_cast<CDynamicTextNode*>(node.FindChildByPath("RUBY000"));
  ASSERT_NE(ruby, nullptr);
  // 48 + 8 - 2 · 48 / 3 = 24 is the least width, and one ruby character of 8 pixels does not
  // exceed it.
  EXPECT_EQ(ruby->GetSettings().width, 48 + 8 - 32);
  EXPECT_EQ(ruby->GetPosition().x, (48 - 24) / 2);
  EXPECT_EQ(ruby->GetPosition().y, -8);
  EXPECT_EQ(ruby->GetFontState().interval, 0);
  // The base's three characters take 300 ms, and the ruby waits for half of that.
  EXPECT_EQ(ruby->GetSettings().startDelay, 300 / 2);
  EXPECT_EQ(test::ShownText(*ruby), "\x82\xa9");
  EXPECT_FALSE(ruby->GetSettings().notifyStage);
  node.Clear();
  EXPECT_EQ(node.FindChildByPath("RUBY000"), nullptr) << "a clear removes the ruby children";
}

// Alignment moves only the new piece's elements, by the room left after them.
TEST_F(DynamicTextNodeTest, AlignmentMovesOnlyTheNewPiece) {
  CDynamicTextNode center(0, 0, 0, 100, 40);
  center.SetBaseSize(16);
  center.SetHAlign(2);
  Started(center).AppendText("ab", "");
  const int a = center.FindNextPlacedElement(-1);
  // a and b are 8 pixels wide each, so 84 pixels are left and half of them, 42, moves the pair.
  EXPECT_EQ(Placed(center, a).bitmap.left, (100 - 16) / 2);
  center.AppendText("c", "");
  EXPECT_EQ(Placed(center, a).bitmap.left, 42) << "the earlier piece stays";
  // An index past the end is allowed and finds the last placed element.
  const int c = center.FindPreviousPlacedElement(1000);
  // c starts unaligned at 16, behind ab, and moves by half of what 24 pixels leave: 16 + 38 = 54.
  EXPECT_EQ(Placed(center, c).bitmap.left, 16 + (100 - 24) / 2);

  // Alignment 5 centres a line that holds a single character: 46 pixels on either side.
  CDynamicTextNode fit(0, 0, 0, 100, 40);
  fit.SetBaseSize(16);
  fit.SetHAlign(5);
  Started(fit).AppendText("a", "");
  EXPECT_EQ(Placed(fit, fit.FindNextPlacedElement(-1)).bitmap.left, (100 - 8) / 2);
}

// Vertical text: a full column continues in the next one to the left.
TEST_F(DynamicTextNodeTest, VerticalColumnsRunFromRightToLeft) {
  CDynamicTextNode node(0, 0, 0, 0, 32);
  node.SetHorizontal(false);
  node.SetBaseSize(16);
  node.SetLineSpace(10);
  Started(node).AppendText("\x82\xa0\x82\xa2\x82\xa4", "");  // あいう
  const std::vector<int> characters = CharacterIndexes(node);
  ASSERT_EQ(characters.size(), 3u);
  // The column height of 32 holds two characters. The third opens a column at x 0, and the first
  // column stands one column width, 16 + 10, to its right.
  EXPECT_EQ(Placed(node, characters[0]).bitmap.left, 26);
  EXPECT_EQ(Placed(node, characters[1]).bitmap.top - Placed(node, characters[0]).bitmap.top, 16);
  EXPECT_EQ(Placed(node, characters[2]).bitmap.left, 0);
  EXPECT_EQ(Placed(node, characters[2]).cell.top, 0);
}

TEST_F(DynamicTextNodeTest, CaretQueriesFindCharactersFromBothEnds) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSize(16);
  Started(node).AppendText("ab<BR>c", "");
  // 0 segment start, 1 font, 2 a, 3 b, 4 break, 5 c, 6 segment end
  struct Case {
    int index;
    int next;
    int previous;
  } const cases[] = {{-1, 2, -1}, {0, 2, -1}, {2, 3, -1}, {3, 5, 2}, {5, -1, 3}, {6, -1, 5}, {100, -1, 5}};
  // Both searches leave out the index they start from and pass over the break at 4; an index
  // before the first or past the last element is taken as well.
  for (const Case& c : cases) {
    EXPECT_EQ(node.FindNextPlacedElement(c.index), c.next) << c.index;
    EXPECT_EQ(node.FindPreviousPlacedElement(c.index), c.previous) << c.index;
  }
  CDoublePoint point{};
  EXPECT_EQ(node.GetElementPosition(3, point), 0);
  EXPECT_EQ(point.x, 8);
  EXPECT_EQ(point.y, 0);
  EXPECT_EQ(node.GetElementPosition(5, point), 0);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 16 + 10);
  // The break, a negative index and the index one past the end have no position.
  EXPECT_EQ(node.GetElementPosition(4, point), -1);
  EXPECT_EQ(node.GetElementPosition(-1, point), -1);
  EXPECT_EQ(node.GetElementPosition(7, point), -1);
}

TEST_F(DynamicTextNodeTest, ClearEmptiesTheTextAndAppendsTheBase) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBase("<B>");
  Started(node).AppendText("abc<W>", "");
  node.AttachAction(CTextClearInstruction());
  // Clearing appends the base again at once, so the markup is not empty although no character
  // shows.
  EXPECT_EQ(test::ShownText(node), "");
  EXPECT_EQ(node.GetText(), "<B>");
  node.AttachAction(CTextAddInstruction("x", ""));
  EXPECT_EQ(test::ShownText(node), "x");
  ASSERT_EQ(CharacterFonts(node).size(), 1u);
  EXPECT_TRUE(CharacterFonts(node)[0].bold) << "the base's tags stay open for the pieces after it";
  // A clone starts without the elements of the text.
  const auto clone = node.Clone();
  EXPECT_TRUE(static_cast<CDynamicTextNode&>(*clone).GetElements().empty());
}

// The spread is stored as given; a glyph whose spread no picture can hold goes without its shadow.
TEST_F(DynamicTextNodeTest, ShadowSpreadIsStoredAsGivenAndEndsWherePicturesDo) {
  // 300 still gives a picture, 600 pixels wider than the glyph's; with 100000 and INT32_MAX the
  // glyph stays and the shadow picture is left out.
  for (const int32_t thick : {300, 100000, INT32_MAX}) {
    CDynamicTextNode node(0, 0, 0, 400, 100);
    node.SetBaseSize(16);
    node.SetShadow(0xFF000000);
    node.SetShadowThick(thick);
    EXPECT_EQ(node.GetSettings().shadowThick, thick);
    Started(node).AppendText("A", "");
    node.TypeOut();
    node.ContainsPoint(0, 0, CDrawTransform(), false);
    const auto& a = Placed(node, CharacterIndexes(node)[0]);
    // The spread is negated in 64 bits and the sum clamped, so the largest spread cannot wrap the
    // expected edge.
    EXPECT_EQ(a.shadowRect.left, SaturatedSum(a.bitmap.left + a.offsetX, -int64_t{thick})) << thick;
    ASSERT_NE(a.glyph, nullptr) << thick;
    if (thick == 300) {
      ASSERT_NE(a.shadowPicture, nullptr);
      EXPECT_EQ(a.shadowPicture->GetWidth(), a.pictureWidth + 600);
    } else {
      EXPECT_EQ(a.shadowPicture, nullptr) << thick;
    }
  }
  CDynamicTextNode none(0, 0, 0, 400, 100);
  none.SetShadow(0xFF000000);
  // A negative spread is stored as it is too, but makes no shadow picture.
  none.SetShadowThick(-3);
  EXPECT_EQ(none.GetSettings().shadowThick, -3);
  Started(none).AppendText("A", "");
  none.TypeOut();
  none.ContainsPoint(0, 0, CDrawTransform(), false);
  EXPECT_EQ(Placed(none, CharacterIndexes(none)[0]).shadowPicture, nullptr);
}

// Typed out, a detail hit truncates the pixel's alpha times the opacity before comparing it with 64.
TEST_F(DynamicTextNodeTest, TypedOutDetailHitsTruncateTheAlpha) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSize(16);
  Started(node).AppendText("A", "");
  node.TypeOut();
  node.ContainsPoint(0, 0, CDrawTransform(), false);
  const auto& a = Placed(node, CharacterIndexes(node)[0]);
  ASSERT_NE(a.glyph, nullptr);
  // Looks for the glyph's strongest pixel, so that an opacity below 1 can bring it just under or
  // over the limit.
  int32_t best = 0, bx = 0, by = 0;
  for (int32_t y = 0; y < a.glyph->GetHeight(); ++y) {
    for (int32_t x = 0; x < a.glyph->GetWidth(); ++x) {
      const int32_t alpha = static_cast<int32_t>(a.glyph->GetPixel(x, y) >> 24);
      if (alpha > best) best = alpha, bx = x, by = y;
    }
  }
  // 65.2 / best stays below 1 only if best is above 65.
  ASSERT_GT(best, 65);
  // Half a pixel more aims at the pixel's centre, away from the edge where rounding decides.
  const double x = a.bitmap.left + bx + 0.5;
  const double y = a.bitmap.top + by + 0.5;
  CDrawTransform faint;
  // 64.6 would pass if it were rounded to 65; a hit needs a truncated alpha above 64.
  faint.opacity = 64.6 / best;
  EXPECT_FALSE(node.ContainsPoint(x, y, faint, false)) << "64.6 truncates to 64";
  faint.opacity = 65.2 / best;
  EXPECT_TRUE(node.ContainsPoint(x, y, faint, false));
}

TEST_F(DynamicTextNodeTest, ABlurredShadowSpreadsOnEverySide) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetBaseSize(16);
  node.SetShadow(0xFF000000);
  node.SetShadowThick(3);
  Started(node).AppendText("A", "");
  const auto& a = Placed(node, CharacterIndexes(node)[0]);
  // A spread of 3 moves each edge out by 3, so the picture is 6 wider than the glyph's.
  EXPECT_EQ(a.shadowRect.left, a.bitmap.left + a.offsetX - 3);
  EXPECT_EQ(a.shadowRect.bottom, a.bitmap.bottom + a.offsetY + 3);
  ASSERT_NE(a.shadowPicture, nullptr);
  EXPECT_EQ(a.shadowPicture->GetWidth(), a.pictureWidth + 6);
  node.TypeOut();
  // The draw rect has to include the shadow and not just the glyph; a smaller one would leave the
  // spread outside the node's bounds.
  const CIntRect bounds = node.GetDrawRect();
  EXPECT_LE(bounds.left, a.shadowRect.left);
  EXPECT_GE(bounds.bottom, a.shadowRect.bottom);
}

// Markup ends in the pieces themselves: a trailing "&" or a lone lead byte is the character
// reader's internal error, after the characters before it.
TEST_F(DynamicTextNodeTest, APieceEndingInAnEscapeOrALeadByteIsAnInternalError) {
  struct Case {
    const char* piece;
    int line;
    size_t charactersBefore;
  } const cases[] = {{"ab&", 534, 2}, {"ab\x82", 539, 2}, {"(a/b&", 534, 1}};
  for (const Case& c : cases) {
    CDynamicTextNode node(0, 0, 0, 400, 100);
    Started(node);
    // 10196 belongs to the character reader; the markup's own faults carry 20040.
    ExpectInternalError([&] { node.AppendText(c.piece, ""); }, 10196, c.line);
    // The failed piece is not undone: characters read before the fault stay in the node. In the
    // ruby case that is the base a.
    EXPECT_EQ(CharacterIndexes(node).size(), c.charactersBefore) << c.piece;
  }
}

TEST_F(DynamicTextNodeTest, MarkupFaultsAreSyntaxErrorsOfTheirLineThatSayWhat) {
  const std::string kanji = "\x8a\xbf";  // 漢
  // The detail is compared whole, so a changed wording or list of attributes has to be changed
  // here too. The case with two pieces faults in the second: a ruby without a named base finds it
  // only within its own piece.
  struct Case {
    std::vector<std::string> pieces;
    int line;
    const char* detail;
  } const cases[] = {
      {{"a)"}, 108, "\")\" closes no ruby \"(\" (\"&)\" writes the character \")\")"},
      {{"a\rb"}, 109, "a line break cannot stand in a dynamic text (<BR> breaks the line)"},
      {{"a\nb"}, 110, "a line break cannot stand in a dynamic text (<BR> breaks the line)"},
      {{"a\tb"}, 111, "a tab cannot stand in a dynamic text (<BR> breaks the line)"},
      {{"(a<b)"}, 178, "the text of a ruby \"(...)\" cannot hold \"<\" (\"&<\" writes the character)"},
      {{"()"}, 194,
       "\"(\" opens a ruby \"(BASE/RUBY)\" or \"(RUBY)\" with nothing in it (\"&(\" writes the character \"(\")"},
      {{"a("}, 194,
       "\"(\" opens a ruby \"(BASE/RUBY)\" or \"(RUBY)\" with nothing in it (\"&(\" writes the character \"(\")"},
      {{"a(b)"}, 232,
       "the ruby \"(b)\" follows no double-byte characters to stand over (\"(BASE/RUBY)\" names its base; "
       "\"&(\" writes the character \"(\")"},
      // the run stops at the piece's start
      {{kanji, "(kan)"}, 232,
       "the ruby \"(kan)\" follows no double-byte characters to stand over (\"(BASE/RUBY)\" names its base; "
       "\"&(\" writes the character \"(\")"},
      {{"(a/b(c)"}, 301, "the ruby text of a ruby \"(...)\" cannot hold \"(\" (\"&(\" writes the character)"},
      {{"(a/)"}, 317, "the ruby \"(a/\" is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\""},
      {{"(a/b"}, 317, "the ruby \"(a/b\" is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\""},
      {{"<RUBY text=1>"}, 332, "<RUBY> text: expected a text in double quotes, found 1"},
      {{"<IMG src=1>"}, 339, "<IMG> src: expected a file name in double quotes, found 1"},
      {{"<FONT color=1>"}, 357, "<FONT> color: expected a colour (a colour word, #RRGGBB or RGB(r, g, b)), found 1"},
      {{"<WAIT time=\"1\">"}, 375, "<WAIT> time: expected a whole number, found \"1\""},
      {{"<FONT bold=1>"}, 429, "<FONT> bold: expected true or false, found 1"},
      {{"<FONT size=-1>"}, 439, "<FONT> size: expected a number that is not negative, found -1"},
      {{"<FONT size=-1%>"}, 453, "<FONT> size: expected a percent that is not negative, found -1.0%"},
      {{"<FONT size=\"x\">"}, 469, "<FONT> size: expected a whole number or a percent (as 50%), found \"x\""},
      {{"<OBJECT src=1>"}, 477, "<OBJECT> src: expected a command (as Image(...)), found 1"},
      {{"<WAIT tim=1>"}, 504,
       "<WAIT> takes no attribute \"tim\"; it takes time (the milliseconds, as <WAIT time=800>)"},
      {{"<SPACE x=1>"}, 524, "<SPACE> takes no attribute \"x\"; it takes size (the pixels, as <SPACE size=8>)"},
      {{"<BR x=1>"}, 535, "<BR> takes no attributes, found \"x\""},
      {{"<PR>"}, 541, "\"<PR>\" is not taken by the dynamic text markup"},
      {{"<FONT style=\"nothing\">"}, 577, "<FONT> style: \"nothing\" is no style of TextStyle.def"},
      {{"<FONT x=1>"}, 585,
       "<FONT> takes no attribute \"x\"; it takes color, shadow, rim, size, bold, italic, strike, under, face, "
       "style, effect, speed, interval and sound"},
      {{"</FONT x=1>"}, 596, "</FONT> takes no attributes, found \"x\""},
      {{"<TYPE>"}, 607,
       "\"<TYPE>\" is no tag in scripts of version 500 and later: <FONT> takes its speed, interval and sound, "
       "and its style as effect"},
      {{"</TYPE>"}, 639,
       "\"</TYPE>\" is no tag in scripts of version 500 and later: <FONT> takes its speed, interval and sound, "
       "and its style as effect"},
      {{"<B x=1>"}, 649, "<B> takes no attributes, found \"x\""},
      {{"<RUBY x=1>"}, 743, "<RUBY> takes no attribute \"x\"; it takes text (the ruby text)"},
      {{"<IMG x=1>"}, 779,
       "<IMG> takes no attribute \"x\"; it takes src (the picture file), and font_size, font_color and "
       "font_shape (true or false)"},
      {{"<OBJECT x=1>"}, 804, "<OBJECT> takes no attribute \"x\"; it takes src (a command, as Image(...))"},
      {{"<SOUND x=1>"}, 822, "<SOUND> takes no attribute \"x\"; it takes src (the sound file)"},
      {{"<W x=1>"}, 834, "<W> takes no attributes, found \"x\""},
      {{"<Q>"}, 844,
       "\"<Q>\" is no tag of the dynamic text markup (its tags: WAIT, SPACE, BR, PR, FONT, TYPE, B, I, U, S, "
       "RUBY, IMG, OBJECT, SOUND, W, and closing tags as </FONT>); \"&<\" writes the character \"<\""},
      {{"</>"}, 895, "expected a tag name after \"</\", found \">\""},
      {{"<1>"}, 902, "expected a tag name after \"<\", found \"1\" (\"&<\" writes the character \"<\")"},
      {{"<B"}, 911, "the tag <B> is not closed: expected \">\" before the end of the text"},
      {{"<B x>"}, 921, "<B>: expected \"=\" after the attribute \"x\", found \">\"; <B> takes no attributes"},
      {{"<B , >"}, 959, "<B>: expected an attribute name or \">\", found \",\"; <B> takes no attributes"},
  };
  for (const Case& c : cases) ExpectMarkupError(c.pieces, c.line, c.detail);
}

// Scenario text (version 100): values are raw words or double-quoted text, tabs and CR LF
// pairs are skipped.
TEST_F(DynamicTextNodeTest, VersionHundredReadsRawValues) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  // The version decides how an append reads its markup, so it is set before the text.
  node.SetScriptVersion(100);
  node.SetBasePath("se");
  // The bold=1 taken here is a fault in the test above, where values have types; here 1 reads as
  // true. The tab and line end between the tags add no character.
  Started(node).AppendText("<FONT color=white shadow=black>a\t\r\n<FONT size=\"20\" bold=1>b", "");
  node.AppendText("<SOUND src=\"k.wav\">c", "");
  EXPECT_EQ(test::ShownText(node), "abc");
  const std::vector<CFontState> fonts = CharacterFonts(node);
  EXPECT_EQ(fonts[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(fonts[0].shadow, 0xFF000000u);
  EXPECT_EQ(fonts[1].size, 20);
  EXPECT_TRUE(fonts[1].bold);
  for (const auto& element : node.GetElements()) {
    if (element->GetKind() == kDynamicSound) {
      // The base path and the file name are joined with a backslash.
      EXPECT_EQ(static_cast<const CDynamicSoundElement&>(*element).path.GetRawPath(), "se\\k.wav");
    }
  }
  CRecordedMessageBoxes boxes;
  // Text in single quotes is neither a raw word nor double-quoted, and fails.
  EXPECT_THROW(node.AppendText("<SOUND src='k.wav'>", ""), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20040-944 "), std::string::npos);
}

// Version 100 computes with negative sizes and times, and its values are strings, never commands.
TEST_F(DynamicTextNodeTest, VersionHundredTakesNegativeValuesAndNoCommands) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  node.SetScriptVersion(100);
  // Newer markup refuses a negative font size; version 100 stores -3 and -50 as given.
  Started(node).AppendText("<FONT size=\"-3\" speed=\"-50\">a<WAIT time=\"-5\">b", "");
  const std::vector<CFontState> fonts = CharacterFonts(node);
  EXPECT_EQ(fonts[0].size, -3);
  EXPECT_EQ(fonts[0].speed, -50);
  // Looks through all pauses, since one of exactly -5 is enough.
  bool pause = false;
  for (const auto& element : node.GetElements()) {
    if (element->GetKind() == kDynamicPause) {
      pause = pause || static_cast<const CDynamicPauseElement&>(*element).milliseconds == -5;
    }
  }
  EXPECT_TRUE(pause);
  CDynamicTextNode object(0, 0, 0, 400, 100);
  object.SetScriptVersion(100);
  Started(object);
  CRecordedMessageBoxes boxes;
  // The src looks like a command yet stays a string, so it ends in the same fault as a number does
  // in the newer markup.
  EXPECT_THROW(object.AppendText("<OBJECT src=\"@Foo()\">", ""), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20040-477 "), std::string::npos) << boxes.GetBoxes()[0].text;
}

// The layout's faults show their box, and under it a detail that names the ruby or the picture.
TEST_F(DynamicTextNodeTest, LayoutFaultsNameTheRubyOrThePicture) {
  const std::string kanji = "\x8a\xbf";  // 漢
  struct Case {
    std::string piece;
    int32_t rubySize;
    int line;
    std::string detail;
  } const cases[] = {
      {"<RUBY text=\"a\">" + kanji + "(b)", 8, 380,
       "the ruby \"b\" opens inside the ruby \"a\", which is not closed yet: close it with </RUBY> first"},
      {kanji + "(b)", 0, 415, "the ruby \"b\" cannot be drawn at the ruby size 0: it must be 1 or more"},
      {"<IMG src=\"cg/none.png\">", 8, 73,
       "<IMG> src: cannot read \"cg/none.png\" from the archive \"cg.dat\" (it is missing, or the archive is missing or "
       "damaged)"},
  };
  for (const Case& c : cases) {
    CDynamicTextNode node(0, 0, 0, 400, 100);
    // Set before the append because a ruby is laid out with its piece; size 0 is taken here and
    // refused there.
    node.SetRubySize(c.rubySize);
    Started(node);
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(node.AppendText(c.piece, ""), CException_Internal) << c.detail;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.detail;
    // The layout has its own code, 20043, beside the markup's 20040: the tags themselves parse
    // here, and the fault shows when they are laid out.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20043-" + std::to_string(c.line) + " "), std::string::npos)
        << boxes.GetBoxes()[0].text;
    EXPECT_EQ(boxes.GetBoxes()[0].detail, c.detail);
    ResetErrorBoxFlags();
  }
}

TEST_F(DynamicTextNodeTest, AnUnknownTypingEffectIsAnInternalError) {
  CDynamicTextNode node(0, 0, 0, 400, 100);
  // The setter takes 14 without complaint; the unknown effect surfaces at the append of a
  // character.
  node.SetTypeEffect(14);
  Started(node);
  ExpectInternalError([&] { node.AppendText("a", ""); }, 20042, 1167);
}

// Appending stays linear: each piece measures, lays out and prepares only its own elements,
// and the timeline's sums carry on from the pieces before.
TEST_F(DynamicTextNodeTest, TenThousandPiecesAppendInLinearTime) {
  CDynamicTextNode node(0, 0, 0, 640, 0);
  node.SetFixedWidth(false);
  node.SetBaseSize(16);
  node.SetBaseInterval(10);
  node.SetBaseSpeed(0);
  Started(node);
  for (int piece = 0; piece < 10000; ++piece) node.AppendText(piece % 100 == 99 ? "a<BR>" : "a", "");
  EXPECT_EQ(node.GetTotalTypingTime(), 10000 * 10);
  EXPECT_EQ(node.GetCursor().lineCount, 101);
  // Each piece holds four elements (start marker, font, character, end marker), with no log entry
  // as the label is empty; the 100 breaks bring the sum to 40100.
  EXPECT_EQ(node.GetElements().size(), 10000u * 4 + 100);
}

}  // namespace
}  // namespace kvq
