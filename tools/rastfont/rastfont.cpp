/*
 * Builds a raster font from a system face or from a text description of its pixels, and writes it
 * to one output file. The entry point reads the options, picks one of the two sources and passes
 * the resulting font structure to WriteRasterFont. Face names and characters come in as UTF-8 and
 * are turned into Shift_JIS before use, as glyph codes are Shift_JIS codes. Helpers report bad
 * input by throwing: a missing option value ends with exit code 2, a failure while building or
 * writing the font with 1.
 */
#include "tools/rastfont/rastfont.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/shift_jis.h"
#include "platform/sjis_utf8.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/tool_arguments.h"

namespace kvq {

const char* const kDemoRasterKanji = "字体例縦書横文表示明朝漢";

namespace {

constexpr const char* kUsage =
    "rastfont [--face NAME] [--sizes 16,24] [--depth 1|4] [--compact] [--chars UTF8] OUT.rft\n"
    "rastfont --bitmap DESCRIPTION.txt OUT.rft\n"
    "Writes a RASTFONT raster font: the characters (default: ASCII, kana and the demo's kanji) of a\n"
    "system face (default G) at the sizes, or the glyphs of a bitmap description.\n";

// Being marked noreturn, it can end a function that returns a value without a return after it.
[[noreturn]] void Refuse(int line, const std::string& why) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

std::vector<uint16_t> CodesOf(const std::string& utf8) {
  const std::string sjis = Utf8ToSjis(utf8);
  std::vector<uint16_t> codes;
  for (int pos = 0; pos < static_cast<int>(sjis.size());) {
    uint16_t code = 0;
    // Moves on by at least one byte, so the loop ends even if the reader does not advance.
    pos = std::max(pos + 1, ReadCharacterCode(sjis, pos, code));
    codes.push_back(code);
  }
  return codes;
}

// A single character stands for itself, digits included: "7" gives 0x37, not 7. A bare "0x" or a
// value above 0xFFFF falls through to the refusal.
uint16_t ParseCode(const std::string& word, int line) {
  if (word.size() == 1) return static_cast<uint8_t>(word[0]);
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    const unsigned long value = std::stoul(word.substr(2), nullptr, 16);
    if (value <= 0xFFFF) return static_cast<uint16_t>(value);
  }
  Refuse(line, "a character code is one ASCII character or 0xNNNN");
}

// At depth 1 "#" gives 1 and "." gives 0; at depth 4 both "a" and "A" give 10.
uint8_t ParsePixel(char c, uint8_t depth, int line) {
  if (depth == 1 && (c == '.' || c == '#')) return c == '#';
  if (depth == 4 && std::isxdigit(static_cast<unsigned char>(c))) {
    return static_cast<uint8_t>(std::stoi(std::string(1, c), nullptr, 16));
  }
  Refuse(line, depth == 1 ? "a row holds \".\" and \"#\"" : "a row holds hexadecimal digits");
}

// The size must not be 0, as the ratios divide by it; the parser refuses 0 before calling. Size 16
// with ascent 14 and descent 2 gives advances 8 and 16 and ratios 0.875 and 0.125.
CRasterMetricGroup GroupOf(uint32_t size, uint32_t ascent, uint32_t descent) {
  CRasterMetricGroup group;
  group.halfAdvance = static_cast<uint16_t>((size + 1) / 2);
  group.fullAdvance = static_cast<uint16_t>(size);
  group.ascent = static_cast<uint16_t>(ascent);
  group.descent = static_cast<uint16_t>(descent);
  group.advanceRatio = 0.5f;
  group.ascentRatio = static_cast<float>(ascent) / static_cast<float>(size);
  group.descentRatio = static_cast<float>(descent) / static_cast<float>(size);
  return group;
}

// "16,24" gives two sizes, and a comma at the end adds none. An item that does not begin with a
// number makes stoi throw, which RunRastfont turns into exit code 1.
std::vector<uint32_t> ParseSizes(const std::string& list) {
  std::vector<uint32_t> sizes;
  std::stringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) {
    const int size = std::stoi(item);
    if (size < 1 || size > 256) throw std::runtime_error("sizes are 1 to 256");
    sizes.push_back(static_cast<uint32_t>(size));
  }
  return sizes;
}

// Every size gets the same characters in the same order, with its metrics measured anew from the
// face.
CRasterFontSource FontOfFace(const std::string& face, const std::vector<uint32_t>& sizes, uint8_t depth,
                             bool compact, const std::vector<uint16_t>& codes) {
  CRasterFontSource font;
  font.depth = depth;
  font.compact = compact;
  font.strings = {"rastfont", face, "", ""};
  for (uint32_t size : sizes) {
    CRasterSizeSource source;
    source.size = size;
    source.groups = FaceMetricGroups(face, size);
    for (uint16_t code : codes) source.glyphs.push_back(RenderFaceGlyph(face, size, code, depth, compact));
    font.sizes.push_back(source);
  }
  return font;
}

// Reads in binary mode, so carriage returns may remain in the text; the description parser allows
// for them.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::vector<uint16_t> DemoRasterCharacters() {
  std::vector<uint16_t> codes;
  // The bound leaves out 0x7F, the delete control character.
  for (uint16_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  for (uint16_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);
  for (uint16_t c = 0x8340; c <= 0x8396; ++c)
    if (c != 0x837F) codes.push_back(c);
  for (uint16_t c : CodesOf(kDemoRasterKanji)) codes.push_back(c);
  return codes;
}

// Works line by line, and what a line means depends on those before it: a glyph joins the latest
// size, and its rows are read at the depth set so far. A depth line must therefore come before the
// glyphs it is meant for.
CRasterFontSource ParseBitmapDescription(const std::string& text) {
  CRasterFontSource font;
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  // Reads a glyph row into the same line and number as the main loop, so that loop goes on after
  // the last row. If the text ends early, the error names the line where the missing row should
  // have been.
  const auto nextRow = [&] {
    if (!std::getline(lines, line)) Refuse(number + 1, "the description ends inside a glyph");
    ++number;
    // Without this a row of a file with CR LF line ends would count one character too many and be
    // refused.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    // Skips blank lines and those whose first word starts with a slash. Glyph rows do not pass
    // here, so neither is allowed among them.
    if (!(words >> word) || word[0] == '/') continue;
    if (word == "depth") {
      int depth = 0;
      words >> depth;
      // A missing or unreadable number leaves depth at 0 and is refused here too.
      if (depth != 1 && depth != 4) Refuse(number, "depth is 1 or 4");
      font.depth = static_cast<uint8_t>(depth);
    } else if (word == "compact") {
      words >> word;
      // Anything but "yes", a missing word included, turns the compact form off.
      font.compact = word == "yes";
    } else if (word == "size") {
      uint32_t size = 0, ascent = 0, descent = 0;
      if (!(words >> size >> ascent >> descent) || size == 0 || size > 256) Refuse(number, "size N ASCENT DESCENT");
      CRasterSizeSource source;
      source.size = size;
      source.groups.fill(GroupOf(size, ascent, descent));
      font.sizes.push_back(source);
    } else if (word == "glyph") {
      int32_t width = 0;
      // The check for a size comes first, since back() on an empty list is undefined. The code is
      // read into word, which ParseCode takes below.
      if (font.sizes.empty() || !(words >> word >> width) || width < 0 || width > 512) {
        Refuse(number, "glyph CODE WIDTH, after a size");
      }
      CRasterSizeSource& size = font.sizes.back();
      CRasterGlyphSource glyph;
      glyph.code = ParseCode(word, number);
      glyph.width = width;
      // A width of 8 at size 16 gives 0.5; the size cannot be 0 here, as such a size line was
      // refused.
      glyph.advanceRatio = static_cast<float>(width) / static_cast<float>(size.size);
      for (uint32_t row = 0; row < size.size; ++row) {
        nextRow();
        if (static_cast<int32_t>(line.size()) != width) Refuse(number, "a row is WIDTH characters");
        for (char c : line) glyph.coverage.push_back(ParsePixel(c, font.depth, number));
      }
      size.glyphs.push_back(glyph);
    } else {
      Refuse(number, "unknown word " + word);
    }
  }
  return font;
}

int RunRastfont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string face = "G";
  std::string bitmap;
  std::string sizes = "16,24";
  std::string chars;
  uint8_t depth = 4;
  bool compact = false;
  std::vector<std::string> rest;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      // Steps i onto the value, so the loop does not take it for an option of its own.
      const auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
        return args[++i];
      };
      if (arg == "--face") {
        face = value();
      } else if (arg == "--bitmap") {
        bitmap = value();
      } else if (arg == "--sizes") {
        sizes = value();
      } else if (arg == "--chars") {
        chars = value();
      } else if (arg == "--depth") {
        depth = value() == "1" ? 1 : 4;
      } else if (arg == "--compact") {
        compact = true;
      } else {
        // Whatever is not a known option, a misspelt one included, goes on to the check for one
        // output argument.
        rest.push_back(arg);
      }
    }
  } catch (const std::invalid_argument& error) {
    err << "rastfont: " << error.what() << "\n" << kUsage;
    return 2;
  }
  if (const auto exit = CheckOneOutputArgument(rest, kUsage, out, err)) return *exit;
  try {
    // With a bitmap description the face, sizes, depth, compact and character options have no
    // effect; the description sets these itself.
    const CRasterFontSource font =
        bitmap.empty() ? FontOfFace(Utf8ToSjis(face), ParseSizes(sizes), depth, compact,
                                    chars.empty() ? DemoRasterCharacters() : CodesOf(chars))
                       : ParseBitmapDescription(ReadText(bitmap));
    WriteOutputFile(rest[0], WriteRasterFont(font));
  } catch (const std::exception& error) {
    err << "rastfont: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvq
