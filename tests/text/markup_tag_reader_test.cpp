/*
 * Feeds single tags to CMarkupTagReader and compares the result, flattened to one string, with a
 * table of expectations. The same table covers successful reads and errors, since the helper turns
 * a thrown syntax error and its recorded box into text as well. The cases vary the dialect, which
 * decides how quotes are treated, and the script version, which decides whether values are kept
 * raw or parsed into literals.
 */
#include "text/markup_tag_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// 20109 is the file code that appears in the box text, and the numbers after it are the lines for
// the individual errors. Small consecutive numbers let an expectation such as "error 4" point
// straight at the fourth of them.
constexpr CMarkupErrorLines kLines = {20109, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr CMarkupDialect kLax = {.lines = kLines, .laxQuotes = true, .name = "lax markup", .rules = {}};
// Shares its lines and empty rules with kLax, so apart from the name in use, a different result
// for the same markup comes from the treatment of quotes.
constexpr CMarkupDialect kStrict = {.lines = kLines, .laxQuotes = false, .name = "strict markup", .rules = {}};

// The tag read from just after its "<": its name, each attribute as
// name=literal (its raw text in version 100), then "|" and what is left unread; or "error <line>: <detail>".
std::string ReadTag(const CMarkupDialect& dialect, int32_t version, const std::string& markup) {
  CMarkupSettings settings;
  settings.version = version;
  const CMarkupTagReader reader(dialect, settings);
  // Has to be in place before the read, because the catch block takes the error's text and detail
  // from it.
  CRecordedMessageBoxes boxes;
  size_t pos = 0;
  std::string name;
  CMarkupAttributeMap attributes;
  try {
    reader.ReadTag(markup, pos, name, attributes);
  } catch (const CException_Internal&) {
    // The helper runs many times within one test, so the flags set by this error must not affect
    // the box of the next one.
    ResetErrorBoxFlags();
    const std::string& text = boxes.GetBoxes().at(0).text;
    const size_t at = text.find("-20109-");
    if (at == std::string::npos) return text;
    // Skips the 7 characters of "-20109-" and takes the digits up to the next space, so "-20109-4
    // " yields 4. If the marker is absent, the whole box text has already been returned, which
    // makes a failed comparison readable.
    return "error " + text.substr(at + 7, text.find(' ', at) - at - 7) + ": " + boxes.GetBoxes().at(0).detail;
  }
  std::string out = name;
  for (const auto& [key, value] : attributes) {
    // A parsed value prints as a literal and keeps its quotes, as in face="G"; a raw one has lost
    // them, as in src=a b.png.
    out += " " + key + "=" + (reader.IsRawVersion() ? value.raw : value.value.ToText());
  }
  // The reader has moved pos past the closing ">", so the part after the bar shows exactly where
  // it stopped.
  return out + "|" + markup.substr(pos);
}

// A repeated attribute keeps its last value, so size=12 followed by size=14 gives 14. The lax
// dialect skips a stray quote after the tag name and lets a value open with one kind of quote and
// close with the other, while the strict one takes only double quotes. In RGB(1,2,3) the unquoted
// value ends after RGB, so the "(" is reported where an attribute name or ">" was expected.
TEST(MarkupTagReaderTest, ReadsTagsAndTheirAttributesInEachDialect) {
  struct Case {
    const CMarkupDialect* dialect;
    int32_t version;
    const char* markup;
    const char* expected;
  } const cases[] = {
      {&kLax, 500, "B>x", "B|x"},
      {&kStrict, 500, " /FONT >x<", "/FONT|x<"},
      {&kLax, 500, "FONT size=12 face=\"G\" size=14>", "FONT face=\"G\" size=14|"},
      {&kLax, 500, "FONT'size=12>", "FONT size=12|"},
      {&kStrict, 500, "FONT'size=12>", "error 4: <FONT>: expected an attribute name or \">\", found \"'\""},
      {&kLax, 100, "IMG src=\"a b.png\">", "IMG src=a b.png|"},
      {&kLax, 100, "IMG src='a.png\" w=3>", "IMG src=a.png w=3|"},
      {&kStrict, 100, "IMG src=\"a.png\" w=3>", "IMG src=a.png w=3|"},
      {&kStrict, 100, "IMG src='a.png'>",
       "error 6: <IMG> src: expected a value after \"=\", found \"'a.png'\" (a word, or a value in double quotes)"},
      {&kLax, 100, "IMG src=>", "error 6: <IMG> src: expected a value after \"=\", found \">\""},
      {&kLax, 500, "",
       "error 1: expected a tag name after \"<\", found the end of the text (\"&<\" writes the character \"<\")"},
      {&kLax, 500, "5>", "error 1: expected a tag name after \"<\", found \"5\" (\"&<\" writes the character \"<\")"},
      {&kLax, 500, "/>", "error 2: expected a tag name after \"</\", found \">\""},
      {&kLax, 500, "B", "error 3: the tag <B> is not closed: expected \">\" before the end of the text"},
      {&kLax, 500, "B x=1", "error 3: the tag <B> is not closed: expected \">\" before the end of the text"},
      {&kStrict, 500, "B 5=1>", "error 4: <B>: expected an attribute name or \">\", found \"5\""},
      {&kLax, 500, "B x>", "error 5: <B>: expected \"=\" after the attribute \"x\", found \">\""},
      // A scenario's value of two words is read as one and then a name without "=".
      {&kLax, 100, "FONT color=#FFE080>",
       "error 5: <FONT>: expected \"=\" after the attribute \"FFE080\", found \">\" (in a scenario, or a script of version "
       "100, a value of more than one word is quoted: color='#FFE080')"},
      // After a quoted value the word is a name without "=" and nothing more.
      {&kLax, 100, "FONT color='red' x>", "error 5: <FONT>: expected \"=\" after the attribute \"x\", found \">\""},
      {&kStrict, 100, "FONT color=RGB(1,2,3)>",
       "error 4: <FONT>: expected an attribute name or \">\", found \"(\" (in a scenario, or a script of version "
       "100, a value of more than one word is quoted: color=\"#FFE080\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(ReadTag(*c.dialect, c.version, c.markup), c.expected) << c.markup;
  }
}

}  // namespace
}  // namespace kvq
