#include "text/markup_tag_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

constexpr CMarkupErrorLines kLines = {20109, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr CMarkupDialect kLax = {.lines = kLines, .laxQuotes = true};
constexpr CMarkupDialect kStrict = {.lines = kLines, .laxQuotes = false};

// The tag read from just after its "<": its name, each attribute as
// name=literal (its raw text in version 100), then "|" and what is left unread; or "error <line>".
std::string ReadTag(const CMarkupDialect& dialect, int32_t version, const std::string& markup) {
  CMarkupSettings settings;
  settings.version = version;
  const CMarkupTagReader reader(dialect, settings);
  CRecordedMessageBoxes boxes;
  size_t pos = 0;
  std::string name;
  CMarkupAttributeMap attributes;
  try {
    reader.ReadTag(markup, pos, name, attributes);
  } catch (const CException_Internal&) {
    ResetErrorBoxFlags();
    const std::string& text = boxes.GetBoxes().at(0).text;
    const size_t at = text.find("-20109-");
    return at == std::string::npos ? text : "error " + text.substr(at + 7, text.find(' ', at) - at - 7);
  }
  std::string out = name;
  for (const auto& [key, value] : attributes) {
    out += " " + key + "=" + (reader.IsRawVersion() ? value.raw : value.value.ToText());
  }
  return out + "|" + markup.substr(pos);
}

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
      {&kStrict, 500, "FONT'size=12>", "error 4"},
      {&kLax, 100, "IMG src=\"a b.png\">", "IMG src=a b.png|"},
      {&kLax, 100, "IMG src='a.png\" w=3>", "IMG src=a.png w=3|"},
      {&kStrict, 100, "IMG src=\"a.png\" w=3>", "IMG src=a.png w=3|"},
      {&kStrict, 100, "IMG src='a.png'>", "error 6"},
      {&kLax, 100, "IMG src=>", "error 6"},
      {&kLax, 500, "", "error 1"},
      {&kLax, 500, "5>", "error 1"},
      {&kLax, 500, "/>", "error 2"},
      {&kLax, 500, "B", "error 3"},
      {&kLax, 500, "B x=1", "error 3"},
      {&kStrict, 500, "B 5=1>", "error 4"},
      {&kLax, 500, "B x>", "error 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(ReadTag(*c.dialect, c.version, c.markup), c.expected) << c.markup;
  }
}

}  // namespace
}  // namespace kvq
