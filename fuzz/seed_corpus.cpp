// kvq_fuzz_seeds OUT_DIR: writes the starting corpus of every fuzz target,
// OUT_DIR/<target>/<n>.seed, with our own fixture writers and encoders, so
// that no seed is a file of unknown origin.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/shared_data.h"
#include "engine/system_config.h"
#include "engine/user_data_scrambler.h"
#include "engine/variable_definitions.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/markup_escape.h"
#include "foundation/serial_stream.h"
#include "foundation/token_set_reader.h"
#include "game/state/game_config.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "game/state/unlock_table.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/sjis_utf8.h"
#include "script/values/variable_table.h"
#include "sound/sound_instructions.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/avi_writer.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/lwo_writer.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/psx_image_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tga_writer.h"
#include "tests/support/wav_writer.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/kvqpack/tokenize_script.h"
#include "tools/movie_fixture/movie_fixture.h"
#include "tools/rastfont/raster_font_writer.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Rows = std::vector<std::vector<uint32_t>>;

// Copies by iterator range, so zero bytes inside a std::string survive. A plain char pointer
// passed here is turned into a string first and ends at its first zero byte.
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A selector byte that the target reads first, then the bytes.
Bytes Selected(uint8_t selector, const Bytes& bytes) {
  // The braces make a list of one byte with the selector's value; parentheses would ask for that
  // many zero bytes instead.
  Bytes out{selector};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// Ten seeds: three header sizes at 24 bits, three palette depths, two run-length forms, one with
// bit masks and one at 32 bits. The true-colour rows are three pixels wide, 9 bytes at 24 bits, so
// the format pads each to 12 and the decoder has to skip the padding.
std::vector<Bytes> BmpSeeds() {
  const Rows indexes = {{0, 1, 2, 3, 3, 3, 3, 1}, {2, 2, 2, 2, 0, 1, 0, 1}};
  const Rows colours = {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x010203}};
  std::vector<Bytes> seeds;
  // 12, 40 and 124 bytes are the sizes of the core, info and V5 headers; the pixels stay the same,
  // so these three seeds differ in the header alone.
  for (const uint32_t header : {12u, 40u, 124u})
    seeds.push_back(test::WriteBmp(test::BmpFromRows(header, 24, 0, colours)));
  for (const uint16_t bits : {1, 4, 8}) {
    test::BmpFixture s = test::BmpFromRows(40, bits, 0, indexes);
    s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    seeds.push_back(test::WriteBmp(s));
  }
  for (const uint32_t compression : {test::kBmpRle8, test::kBmpRle4}) {
    // The format ties each compression to one depth, RLE8 to 8 bits and RLE4 to 4. The rows hold a
    // stretch of four equal indexes next to changing ones, so there is something to pack and
    // something that cannot be packed.
    test::BmpFixture s = test::BmpFromRows(40, compression == test::kBmpRle8 ? 8 : 4, compression, indexes);
    s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    seeds.push_back(test::WriteBmp(s));
  }
  // A 5-6-5 picture. Each of the three pixels fills exactly one mask, which gives pure red, green
  // and blue; a mask applied wrongly shows up as a mixed colour.
  test::BmpFixture fields = test::BmpFromRows(40, 16, test::kBmpBitFields, {{0xF800, 0x07E0, 0x001F}});
  fields.masks = {0xF800, 0x07E0, 0x001F};
  seeds.push_back(test::WriteBmp(fields));
  seeds.push_back(test::WriteBmp(test::BmpFromRows(40, 32, 0, colours)));
  return seeds;
}

std::vector<Bytes> TgaSeeds() {
  std::vector<Bytes> seeds;
  for (const uint8_t depth : {24, 32}) {
    test::TgaFixture s;
    s.depth = depth;
    s.width = 3;
    s.height = 2;
    // Six pixels: 18 bytes at depth 24 and 24 bytes at depth 32. The size_t operand comes first,
    // so the product is taken before the division by 8.
    s.pixelData.assign(size_t{3} * 2 * depth / 8, 0x40);
    // Makes the first pixel differ from the five equal ones behind it, so the run-length form has
    // a lone pixel as well as a run.
    s.pixelData[0] = 0xFF;
    seeds.push_back(test::WriteTga(s));
    // Type 10 is run-length true colour. The raw picture has to be written before this point,
    // because the same fixture is reused and its pixel data is replaced by the encoded form.
    s.type = 10;
    s.pixelData = test::EncodeTgaRunLength(s.pixelData, depth / 8);
    seeds.push_back(test::WriteTga(s));
  }
  test::TgaFixture mapped;
  mapped.type = 1;
  mapped.depth = 8;
  mapped.width = 4;
  mapped.height = 1;
  mapped.colorMapType = 1;
  // The map has 256 entries of 3 bytes, 768 in all, so each 8-bit index has an entry. The pixels
  // use both ends of it, 0 and 255.
  mapped.mapLength = 256;
  mapped.mapBits = 24;
  mapped.colorMap.assign(256 * 3, 0x7F);
  mapped.pixelData = {0, 1, 2, 255};
  seeds.push_back(test::WriteTga(mapped));
  return seeds;
}

std::vector<Bytes> PngSeeds() {
  std::vector<Bytes> seeds;
  CImage32 picture;
  picture.Create(5, 3);
  // The top byte is fixed at 0x80 while x drives the second lowest byte and y the lowest. The
  // largest values are 4 * 40 = 160 and 2 * 90 = 180, so neither spills into its neighbour: the
  // last pixel is 0x8000A0B4.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) picture.GetRow(y)[x] = 0x80000000u | uint32_t(x * 40) << 8 | uint32_t(y * 90);
  Bytes encoded;
  // A picture that fails to encode is left out, and the seeds after it move down one number.
  if (EncodePng(&picture, encoded) == kPngOk) seeds.push_back(encoded);
  test::PngFixture palette;
  palette.colorType = 3;
  palette.width = 4;
  palette.height = 2;
  palette.palette = {0x000000, 0xFF0000, 0x00FF00};
  // Shorter than the palette on purpose of the format: entries without a transparency value count
  // as opaque, so index 2 is opaque while 0 is clear and 1 is half clear.
  palette.transparency = {0, 128};
  palette.rows = {test::PackPngRow(8, {0, 1, 2, 1}), test::PackPngRow(8, {2, 2, 0, 0})};
  seeds.push_back(test::WritePngFixture(palette));
  test::PngFixture grey;
  grey.colorType = 0;
  grey.bitDepth = 16;
  grey.width = 2;
  grey.height = 2;
  // Interlacing splits a picture into seven passes, and a 2 x 2 one has pixels only in passes 1, 6
  // and 7. The decoder has to step over the four empty ones.
  grey.interlaced = true;
  grey.rows = {test::PackPngRow(16, {0, 65535}), test::PackPngRow(16, {300, 9000})};
  seeds.push_back(test::WritePngFixture(grey));
  return seeds;
}

// Two files: one with a pixel layer set between two entries that have no pixels of their own, and
// one from an untouched fixture. The order in the layer list is the order given to the writer, so
// the pixel layer has to stay in the middle.
std::vector<Bytes> PsxImageSeeds() {
  test::PsxFixture file;
  test::PsxLayerFixture group;
  group.kind = 2;
  group.name = "group";
  test::PsxLayerFixture pixels;
  pixels.name = "layer";
  // The two rectangle values agree with the width and height below, and the pixel list has exactly
  // 2 * 2 = 4 entries. Change them together.
  pixels.rect[2] = 2;
  pixels.rect[3] = 2;
  pixels.width = 2;
  pixels.height = 2;
  pixels.hasAlpha = 1;
  pixels.pixels = {0xFF000000, 0x80FF0000, 0x0000FF00, 0xFFFFFFFF};
  test::PsxLayerFixture end;
  end.kind = 3;
  file.layers = {group, pixels, end};
  return {test::WritePsxImage(file), test::WritePsxImage(test::PsxFixture{})};
}

// Shared by the tokenizer seeds, which use the texts as they are, and the token set seeds, which
// tokenize them first. They mix LF and CR LF line breaks, a block comment over two lines, escaped
// quotes and two-byte Shift-JIS characters.
const char* const kScripts[] = {
    ("// comment\nfunction main(a, b) {\n\tCreateImage name=\"bg\\\\title\" x=10 y=-20;\n"
     "\t/* block\n */ count += 1st; c = '\\'';\n}\n"),
    "#define X 12\r\nlabel:\r\n  @Move(x=1, y=2.5, to=\"a\") <= >= != && || ! ? :\r\n",
    "a = [1, 2, {3: \"x\"}]; b = #FF8000; c = 50%; d = \x82\xA0\x82\xA2;\n",
};

// Each script goes in under both selectors, so three scripts give six seeds.
std::vector<Bytes> TokenizerSeeds() {
  std::vector<Bytes> seeds;
  for (const char* script : kScripts) {
    seeds.push_back(Selected(0, FromText(script)));
    seeds.push_back(Selected(1, FromText(script)));
  }
  return seeds;
}

std::vector<Bytes> TokenSetSeeds() {
  std::vector<Bytes> seeds;
  for (const char* script : kScripts) {
    // The try is inside the loop, so a refused script costs only its own seed. The exception
    // leaves before push_back runs, and the list stays as it was.
    try {
      seeds.push_back(TokenizeScript(script));
    } catch (const std::exception&) {
      // a script the reader refuses makes no token set
    }
  }
  return seeds;
}

// Takes a non-const reference because the serializer transfers the object through one; callers
// therefore need named objects, not temporaries.
Bytes Record(CSerializable& object) {
  CSerialStream stream(true);
  stream.TransferObject(object);
  return stream.GetBytes();
}

// Selector 0 stands before a single value and selector 1 before a whole variable table: twelve
// values and one table, 13 seeds. The containers are nested (a vector inside a vector, lists
// inside a map) so that the record reader's recursion is reached.
std::vector<Bytes> ValueRecordSeeds() {
  using namespace test;
  const CScriptType intType(kKindInt);
  const CScriptType stringType(kKindString);
  std::vector<CVariant> values = {
      Int(-5),
      Float(0.25),
      Percent(12.5),
      Color(0xDEADBEEF),
      Bool(true),
      String("text"),
      CommandVariant("Move", {{"x", Int(1)}, {"to", String("a/b")}}),
      Vector({Int(1), String("mixed"), Vector({})}),
      List(intType, {Int(3), Int(1)}),
      Set(stringType, {String("a"), String("b")}),
      Map(stringType, TypeOf(kKindList, {intType}), {{String("k"), List(intType, {Int(1)})}}),
      Struct("Point", {{"x", Int(1)}, {"name", String("p")}}),
  };
  std::vector<Bytes> seeds;
  // The loop variable is a non-const reference since Record does not accept a const object.
  for (CVariant& value : values) seeds.push_back(Selected(0, Record(value)));
  CVariableTable table;
  table.SetVariable("count", CVariable(intType, Int(3)));
  table.SetVariable("name", CVariable(stringType, String("n")));
  seeds.push_back(Selected(1, Record(table)));
  return seeds;
}

// Each text is given under both selectors, ten seeds in all. Between them they cover operators,
// calls, indexing, member access, literals and a command.
std::vector<Bytes> ExpressionSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text : {"a + b * (c - 1) / 2 % 3", "x = y == 3 ? 'q' : \"r\"", "!f(1, g(2), [3, 4])[0].m++",
                           "@Move(x=1, y=-2) && 50% || #80FF0000 != red", "s.list.Find(-1.5e3) <= ++i"}) {
    seeds.push_back(Selected(0, FromText(text)));
    seeds.push_back(Selected(1, FromText(text)));
  }
  return seeds;
}

std::vector<Bytes> LiteralValueSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text : {"12, -3, 0.5, 75%, true, #FF102030, red, \"text\"", "'single', bare, @Cmd(x=1, s=\"a\")",
                           "#ABC, 1.5e2, -0, white, false"}) {
    // Runs through the target's two switch bits: bit 0 allows single-quoted strings, bit 1 bare
    // words. Value 2, for example, means bare words without single quotes. The second text
    // contains both forms; three texts by four values give 12 seeds.
    for (uint8_t switches = 0; switches < 4; ++switches) seeds.push_back(Selected(switches, FromText(text)));
  }
  return seeds;
}

// Scenario and flow text reaches its reader with CR LF line breaks, as the packer stores it.
Bytes CrLfText(const char* text) {
  // Turns each LF into CR LF, so "a\nb" becomes the bytes 61 0D 0A 62. The input must hold bare LF
  // only: a CR LF already there would come out as CR CR LF.
  std::string crlf;
  for (const char* c = text; *c; ++c) crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  return FromText(crlf);
}

// The first text includes "main.txt", and the target answers each include with the same text
// again, so this seed starts out as an include cycle. The second is mostly calls with the special
// argument forms: relative and percent positions, curve points and named constants.
std::vector<Bytes> ScenarioLoaderSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text : {
           "#include \"main.txt\"\n#base_path \"cg\"\npage Main {\n"
           "  for (@0 = 0; @0 < 3; @0++) Operate(@1 += $2 * 2);\n"
           "  if (@1 == 6 && GetConfig_IsUseEffect()) shift Next; else { call Sub; }\n"
           "  while (@3 < 5) Operate(@3++); do Draw(); while (@3 > 9)\n"
           "  select { case \"A\": Wait(10); case B: ; } skipable { wait 500; WaitKey(); }\n}\n"
           "page Sub { far_call \"x.txt\", Main; return; scene_return; }\n",
           "page Main {\n  CreateColorEx(\"c\", 1, #400, #@-5%, 10, 10, RGBA(1, 2, 3, 4), \"Add\");\n"
           "  CreateFrameEx(\"f\", 2, center, out_bottom, \"a.png\", \"Shadow\", #8f0c, 4);\n"
           "  BezierMoveEx(\"c\", 100, (0,0){1,1}{2,2}(3,3), true, DecSig);\n"
           "  HermiteMove(\"c\", 100, (0,0){1,1}(2,2){3,3}, false);\n"
           "  ZoomEx(\"c\", 10, @ 500, 2000, false, Acc4); Rotate(\"c\", 0, @-90, true);\n"
           "  SoundPlayEx(BGM_All, \"m.ogg\", 500, 1000, 1000, true); WaitPlay(SE3);\n"
           "  SetKeyControl(\"b\", -1, \"a\", \"\", \"*\", \"c\"); Delete(\"c\");\n}\n"
           "class Btn { method Main { Draw(); } method OnHover { Request(\".\", \"#Release\"); } }\n",
       }) {
    seeds.push_back(CrLfText(text));
  }
  return seeds;
}

// The second text puts blocks inside blocks and two scene blocks in one file, forms that the first
// text does not have.
std::vector<Bytes> FlowFileSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text : {
           "// the story\n#base_path \"../sc\"\nscene {\n  [one] KVQ(\"a.txt\");\n"
           "  if (@10 == 2 && $1) { [two] KVQ(\"b.txt\"); } else [m] Movie(\"m.mpg\", \"m.avi\");\n"
           "  while (@2 < 3) { operate @2 = @2 + 1; [] KVQ(\"c.txt\"); }\n  goto end;\n}\n",
           "/* two blocks */ scene { { { end; } } } scene { [x] Picture(\"p\") ; }\n",
       }) {
    seeds.push_back(CrLfText(text));
  }
  return seeds;
}

// The selector byte picks CG.def, Music.def or Scene.def.
std::vector<Bytes> GalleryDefinitionsSeeds() {
  std::vector<Bytes> seeds;
  // Counts along with the texts, so their order has to follow the target's table: 0 is CG.def, 1
  // Music.def, 2 Scene.def. The target takes the byte modulo 3, so a fourth text would be read as
  // CG.def again.
  uint8_t selector = 0;
  for (const char* text : {
           "// pictures\n# skipped\n\"$1 == 1\", \"cg/a.png, cg/b.png\", \"cg/a_t.png\", \"<B>Dawn</B>\"\n"
           "0, \"cg/c.png\", \"cg/c_t.png\", Dusk /* after */ extra\n",
           "\"@3 > 2 && GetConfig_IsUseEffect()\", \"bgm/one.ogg\", \"cg/t.png\", \"Track one\"\n\n1,\"bgm/two.ogg\",t,Two\n",
           "/* scenes\nover lines */\n1, \"sc/ch1.txt\", \"cg/t.png\", Morning\n1, \"sc/ch2.txt\", \"cg/u.png\"\n",
       }) {
    seeds.push_back(Selected(selector++, CrLfText(text)));
  }
  return seeds;
}

// The target only compiles these scripts and does not run them, so what matters is the range of
// declarations and statements, not the results. The third text has an include, which the target
// answers with the same text.
std::vector<Bytes> ScriptFileSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text : {
           "#version 500\nint $count = 3;\nstring $name = \"n\";\n"
           "function int sum(int $a, int $b) { int $s = 0; int $i = 0;\n"
           "  while ($i < 10) { $s = $s + $a + $b * 2; $i = $i + 1; } return $s; }\n"
           "Main() { int $k = sum(1, 2); if ($k > 3) { $count = $k; } else { $count = 0; } }\n",
           "struct Point { int $x; int $y; function int len() { return $x + $y; } }\n"
           "Point $p;\nMain() { for (int $i = 0; $i < 3; $i++) { $p.x += $i; } any $c = @a(x=$p.len()); }\n",
           "#include \"other.txt\"\n#base_instruction Wait(time=1)\n"
           "Main() { switch ($n) { case 1: break; default: break; } do { $n--; } while ($n > 0); }\nint $n = 2;\n",
           "class Inner { int $v; Go(int $w = 1) { $v = $w; operate { $v *= 2; } } }\n"
           "Main() { label A; select { } pass { } Wait(time=10); }\n",
       }) {
    // Goes in with its LF breaks as written, unlike the scenario texts, which pass through
    // CrLfText.
    seeds.push_back(FromText(text));
  }
  return seeds;
}

// Four archives of the same three files: one in the V5 format and three in V2, one for each
// packing method. Repeated lines and 300 equal bytes give the packers something to shorten.
std::vector<Bytes> ArchiveSeeds() {
  std::vector<CPackInputFile> files = {
      {"a.txt", FromText("line one\r\nline one\r\nline two, line two\r\n"), true},
      {"b.png", FromText("\x89PNG stored as it is"), false},
      {"c.bin", Bytes(300, 0x5A), true},
  };
  std::vector<Bytes> seeds = {BuildPackArchive(kPackFormatV5, "data.dat", files)};
  // The zero needs its type spelled out: a braced list in a for loop must have elements of one
  // type, and a plain 0 would be an int.
  for (const uint8_t method : {uint8_t{0}, kPackMethodWords, kPackMethodBytes})
    seeds.push_back(BuildPackArchive(kPackFormatV2, "data.dat", files, method));
  return seeds;
}

// Config.ini as our writer makes it: the defaults, a full-screen record with
// every switch turned, and a hand-written file with comments and signs.
std::vector<Bytes> SystemConfigSeeds() {
  // While this object lives, engine paths lead into its temporary folder, which is how ReadFile
  // finds what Write wrote. It has to be made before the first engine path is used.
  const CTempGameFolder folder;
  EnsureDirectory(CFilePath("UserData"));
  const CFilePath path("UserData\\Config.ini");
  std::vector<Bytes> seeds;
  CSystemConfig config;
  config.Write(path);
  // Read at once, because the second Write goes to the same path and replaces this file.
  seeds.push_back(folder.ReadFile("UserData/Config.ini"));
  // This is a copy; the changes below reach the configuration only through SetValues.
  SystemConfigValues values = config.GetValues();
  values.ScreenKind = 8;
  values.BaseFPS = 45;
  values.IsAutoPause = false;
  values.IsPlayBGM = false;
  values.SEVolume = 7;
  config.SetValues(values);
  config.SetPosX(-12);
  config.Write(path);
  seeds.push_back(folder.ReadFile("UserData/Config.ini"));
  // Written by hand for spellings beyond those of the two files above: comments, a tab before the
  // equals sign, an explicit plus, a leading zero, a space after the minus and a key named
  // Unknown.
  seeds.push_back(FromText("/* block */ PosX = -5 // line\r\nWidth\t= +640\r\nScreenIsFull = true\r\n"
                           "ScreenDepth = 24\r\nUnknown = 3\r\nBaseFPS = 030\r\nSEVolume = - 9\r\n"));
  return seeds;
}

// Share.dat as our writer makes it, each once as the file (selector 0) and
// once as the plain record behind the version (selector 1).
std::vector<Bytes> SharedDataSeeds() {
  const CTempGameFolder folder;
  EnsureDirectory(CFilePath("UserData"));
  const CFilePath path("UserData\\Share.dat");
  const CVariableDefinitions definitions;
  CSharedData shared(definitions);
  std::vector<Bytes> files;
  // Written before a variable is set, so the first file has an empty record. It is read back
  // before the second Write replaces it.
  shared.Write(path);
  files.push_back(folder.ReadFile("UserData/Share.dat"));
  using namespace test;
  shared.GetCurrent().SetVariable("count", CVariable(CScriptType(kKindInt), Int(3)));
  shared.GetCurrent().SetVariable("name", CVariable(CScriptType(kKindString), String("n")));
  shared.GetCurrent().SetVariable("list", CVariable(CScriptType(kKindVariant), Vector({Int(1), Float(0.5)})));
  shared.Write(path);
  files.push_back(folder.ReadFile("UserData/Share.dat"));
  std::vector<Bytes> seeds;
  // The file's frame: 12 bytes in front of the record and 4 bytes of key behind it. A file of 40
  // bytes thus has its record at offsets 12 to 35, 24 bytes.
  constexpr size_t kHead = 12;
  constexpr size_t kKey = 4;
  for (const Bytes& file : files) {
    // Without this check the two iterators below would cross on a short file. Exactly 16 bytes is
    // still allowed and gives an empty record.
    if (file.size() < kHead + kKey) continue;  // not written
    seeds.push_back(Selected(0, file));
    Bytes plain(file.begin() + kHead, file.end() - kKey);
    // The key is stored with its lowest byte first: 78 56 34 12 reads as 0x12345678. Each byte is
    // widened to 32 unsigned bits before the shift, so a high byte of 0x80 or more cannot run into
    // a sign bit.
    const uint32_t key = uint32_t(file[file.size() - 4]) | uint32_t(file[file.size() - 3]) << 8 |
                         uint32_t(file[file.size() - 2]) << 16 | uint32_t(file[file.size() - 1]) << 24;
    // Works in place. It needs the key from the file's end as well as the starting seed and the
    // rule the writer used; with another seed or rule the result would not be the plain record.
    UnscrambleTwoPasses(plain.data(), plain.size(), key, kShareScrambleSeed, SystemDataRule());
    seeds.push_back(Selected(1, plain));
  }
  return seeds;
}

// The initial values range from plain literals to a sum in brackets, a command, a list and a
// function call. The texts carry their own CR LF, so they need no conversion.
std::vector<Bytes> VariableDefinitionsSeeds() {
  std::vector<Bytes> seeds;
  for (const char* text :
       {"// shared\r\nshare int $Seen = 2 * (3 + 4);\r\nshare float $Rate = 1.0; share variant $Any = 1;\r\n",
        "/* block */ share string $Name = \"abc\"; share bool $Flag = true; share percent $Part = 50%;\r\n",
        "share color $Tint = red; play int $Count = -3; play command $Cmd = @Go(x = 1, s = \"t\");\r\n",
        "play variant $V = [1, 2.5, \"x\"]; share int $M = max(1, 7) % 4;\r\n"}) {
    seeds.push_back(FromText(text));
  }
  return seeds;
}

std::vector<Bytes> FontDefinitionsSeeds() {
  // Four backslashes in this source are two in the file, where the string is itself escaped. The
  // second text runs entries together on one line, so line breaks cannot be relied on to part
  // them.
  return {FromText("\"Body\", \"System\", \"M\"  // a face\r\n\"Pixel\", \"Custom\", \"Font\\\\f.rft\"\r\n"),
          FromText("/* none */\r\n\"G2\",\"System\",\"@G\" \"x\",\"Other\",\"y\"")};
}

std::vector<Bytes> BalloonPaddingSeeds() {
  // The first text starts its third entry on the line of the second, after a comment. The other
  // one has a fractional number where the rest are whole.
  return {FromText("// paddings\r\n\"*Rect, Octagon\", 4, 4, 2, 2\r\n\"Poly*\", -3, +5, 6, 7 /* c */ \"Urchin\",1,2,3,4"),
          FromText("\"Ellipse\", 1.5, 2, 3, 4")};
}

std::vector<Bytes> SaveCommentsSeeds() {
  // The second text gives the key "a" twice, for the case of a duplicate, and its comment runs
  // over a line break.
  return {FromText("// chapters\r\n\"ch1\", \"cg\\\\ch1.png\", \"<B>Morning</B>\"\r\n# skipped\r\n'c', d, 3, more\r\n"),
          FromText("/* open\r\n*/ \"a\", \"\", \"\"\r\n\"a\", \"p\", \"dup\"")};
}

std::vector<Bytes> DesktopDatabaseSeeds() {
  // One text joins sections of several kinds of desktop file with weighted glob lines. The second
  // is about quoting: its command has escaped quotes and then an escaped backslash right before
  // the closing quote, which a reader must not take for an escaped quote.
  return {FromText("[Desktop Entry]\nType=Application\nExec=\"/opt/My App/run\" --new %f %i %%\n"
                   "[Default Applications]\ntext/plain=a.desktop;b.desktop;\n"
                   "[MIME Cache]\ntext/plain=a.desktop;\n50:text/plain:*.txt\n60:text/x-c:*.C:cs\n"),
          FromText("[Desktop Entry]\nExec=sh -c \"echo \\\"$x\\\" \\\\\" %U\n10:text/plain:a.*\n")};
}

std::vector<Bytes> TemporaryNameSeeds() {
  // Each name is a dot, a base name, two numbers and "tmp". The base name may itself contain dots
  // or end in one, as "a." does in the third, and in the last it is empty, so the parts can only
  // be told apart from the right.
  return {FromText(".Config.ini.4242.0.tmp"), FromText(".sv01.dat.1.17.tmp"), FromText(".a..12.3.tmp"),
          FromText("..999999999.999999999.tmp")};
}

std::vector<Bytes> TextStyleSeeds() {
  return {FromText("style Base { color = red, size = 24, shadow = RGBA(0,0,0,128), rim = #FF102030 }\r\n"
                   "style Talk : Base { bold = true, face = \"M\", effect = \"Wave\", speed = 50, interval = 20,"
                   " sound = \"se\\\\tick.ogg\" }\r\n"),
          FromText("style A {} style B : A { italic = true, strike = false, under = true }")};
}

// Markup for each script version (the first byte picks it): every tag, the
// marks, escapes made by the escape function and both ruby forms.
std::vector<Bytes> TextMarkupSeeds() {
  // The escapes come from EscapeMarkup itself rather than being typed here, so they follow that
  // function if it changes.
  const std::string body = "<FONT color=RGB(255,0,0) size=50% style='Talk' face=\"G\">\x8A\xBF(\x82\xA9)</FONT>,."
                           "<B><I>a</B></I><U><S>b</S></U><WAIT time=30><SPACE size=4><BR>(ab/cd)"
                           "<RUBY text=\"r\">x</RUBY><IMG src=\"p.png\"><SOUND src=\"s.wav\"><TYPE speed=40>" +
                           EscapeMarkup("<&,.()>");
  std::vector<Bytes> seeds;
  // The version byte is built as a one-character string because a literal "\0" would be taken as
  // empty and the seed would lose its first byte.
  for (const char version : {'\0', '\1', '\2', '\7'}) seeds.push_back(FromText(std::string(1, version) + body));
  // A malformed one: the quote after face is never closed, and the text behind it goes on over a
  // line break and a tab.
  seeds.push_back(FromText(std::string(1, '\0') + "<FONT size=12 color=red bold=1 face='G>a\r\n\tb"));
  return seeds;
}

// The markup seeds with the node's settings in front: lines and columns, wrapped or not, every
// alignment, spacing that pulls characters together and apart.
std::vector<Bytes> TextNodeSeeds() {
  std::vector<Bytes> seeds;
  // The literals are UTF-8 in this source, while the target's text is Shift-JIS, hence the
  // conversion. The part added afterwards is ASCII and is the same in both.
  const std::string body = Utf8ToSjis("<FONT effect='Bang'>漢字</FONT>(かんじ),<RUBY text='るび'>振仮名</RUBY>") +
                           "ab<BR>c<SPACE size=-9>d.<FONT size=30 effect='Wave'>e</FONT>";
  for (const uint8_t layout : {uint8_t{0x03}, uint8_t{0x1F}, uint8_t{0x4B}, uint8_t{0x5F}}) {
    for (const uint8_t space : {uint8_t{0}, uint8_t{0xF0}, uint8_t{5}}) {
      // Three setting bytes go before the markup, and the braces keep them as characters even when
      // one is zero. The casts are required, since a braced list does not narrow uint8_t to char
      // by itself. Four layouts by three spacings give 12 seeds.
      seeds.push_back(FromText(std::string{static_cast<char>(layout), static_cast<char>(space), '\x52'} + body));
    }
  }
  return seeds;
}

// Pieces of dynamic text markup (0x01 between pieces) for each script version: tags left open
// from one piece to the next, W marks, both ruby forms, a hanging full stop and escapes.
std::vector<Bytes> DynamicTextMarkupSeeds() {
  const std::string body = "<FONT color=RGB(255,0,0) size=50%><B>\x8A\xBF(\x82\xA9)\x01a,b.<W>c</FONT>\x01"
                           "(ab/cd)<RUBY text=\"r\">x</RUBY><WAIT time=30><SPACE size=4><BR>\x82\xA0\x82\xA0"
                           "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x81\x42\x01<I>d\x01" +
                           EscapeMarkup("<&,.()>");
  std::vector<Bytes> seeds;
  // Four different first bytes before the same body; the plain seed below brings the total to
  // five.
  for (const char first : {'\0', '\5', '\x0A', '\x0F'}) seeds.push_back(FromText(std::string(1, first) + body));
  seeds.push_back(FromText(std::string(1, '\0') + "<FONT color=white shadow=black>a\r\n\tb<IMG src=\"p.png\" x=1>"));
  return seeds;
}

// Both forms at both depths, glyphs of the Gothic face at two sizes.
std::vector<Bytes> RasterFontSeeds() {
  std::vector<Bytes> seeds;
  for (const bool compact : {false, true}) {
    for (const uint8_t depth : {uint8_t{1}, uint8_t{4}}) {
      CRasterFontSource font;
      font.compact = compact;
      font.depth = depth;
      for (const uint32_t size : {8u, 16u}) {
        CRasterSizeSource source;
        source.size = size;
        // Metrics and glyphs must come from the same face and size, and each glyph is rendered
        // with the font's own depth and form, because the file states those once for all its
        // glyphs.
        source.groups = FaceMetricGroups("G", size);
        // Only these two codes are stored. The target also asks for 0x889F and 0xFC4B, so a lookup
        // that finds no glyph is tried from the start, and its size 20 is neither of the stored
        // sizes.
        for (const uint16_t code : {uint16_t{0x41}, uint16_t{0x82A0}})
          source.glyphs.push_back(RenderFaceGlyph("G", size, code, depth, compact));
        font.sizes.push_back(source);
      }
      seeds.push_back(WriteRasterFont(font));
    }
  }
  return seeds;
}

std::vector<Bytes> ScriptTokenSetSeeds() {
  std::vector<Bytes> seeds;
  for (const char* script : {"motion Main() { int $a = 1 + 2; wait 100; Move(to=\"a\", x=$a); }\r\n",
                             "class C { method C() { } }\r\nstruct P { int $x = 3; }\r\nfunction int F(int $a) { return $a; }\r\n",
                             "#include \"main.txt\"\r\nmotion Main() { }\r\n"}) {
    // There is no try here, unlike in TokenSetSeeds: these scripts have to tokenize, and a refusal
    // would stop the whole run.
    seeds.push_back(TokenizeScript(script));
  }
  return seeds;
}

std::vector<Bytes> AnimationDefinitionSeeds() {
  std::vector<Bytes> seeds;
  // Two notations: named images with action blocks, and a bare list of pictures with # lines. The
  // file names differ in letter case as well.
  for (const char* text : {"// two pictures and two actions\r\nimage \"left\", \"a.bmp\", 16, 32\r\n"
                           "action Walk, fps = 30, repeat = true {\r\n  wait 3\r\n  image \"left\", flip_h = true\r\n"
                           "  blank 1\r\n}\r\naction Stand { image \"left\", flip_v = true }\r\n",
                           "\"a.bmp\", 1, 2\r\n#Blank 2\r\n\"B.BMP\", 3, 4\r\n#Interval 2\r\n"}) {
    seeds.push_back(FromText(text));
  }
  return seeds;
}

// The sound target reads a selector byte: 0 WAV, 1 Ogg Vorbis, 2 loop list.
std::vector<Bytes> SoundFileSeeds() {
  // The channel count and rate are given to the Ogg writer and to the sample generator separately
  // and must agree. In the 8-bit WAV silence is 0x80, so forty bytes of 0x90 are a small steady
  // offset, not silence.
  return {Selected(0, test::WriteWav(2, 22050, 16, test::CountingPcm16(2, 64))),
          Selected(0, test::WriteWav(1, 8000, 8, Bytes(40, 0x90))),
          Selected(1, test::WriteOggVorbis(1, 8000, test::SineSamples(1, 8000, 800, 440.0, 0.5))),
          Selected(2, FromText("\"bgm\\\\song.ogg\" // the song\r\n100 , 20\r\n/* second */ 4000,8\r\n"))};
}

std::vector<Bytes> AviAudioSeeds() {
  return {test::WriteAviWithAudio(2, 22050, 16, test::CountingPcm16(2, 256)),
          test::WriteAviWithAudio(1, 11025, 8, Bytes(200, 0x70))};
}

// The kind is taken on the caller's word and not compared with the record, so a wrong one would
// send the bytes to another record's reader.
Bytes SavedRecord(uint8_t kind, CSoundSubInstruction& record) {
  CSerialStream out(true);
  record.Serialize(out);
  return Selected(kind, out.GetBytes());
}

// The sound record target reads a selector byte: 0 play, 1 load, 2 volume fade, 3 flow.
std::vector<Bytes> SoundRecordSeeds() {
  // Named objects, because SavedRecord takes a non-const reference. The kinds 0 to 3 in the return
  // below have to match the classes here.
  CSoundPlayInstruction play(0.25, -0.5, 0.75, kSoundFlowRepeat, kSoundOverlapReplay, true);
  CSoundLoadInstruction load(CFilePath("bgm\\title.ogg"), kSoundOverlapContinue, kSoundBufferStream);
  CSoundVolumeFade fade(1500, 0.8, true, EaseLinear);
  CSoundFlowInstruction flow(kSoundFlowRepeat);
  return {SavedRecord(0, play), SavedRecord(1, load), SavedRecord(2, fade), SavedRecord(3, flow)};
}

// The kvqpack target reads a selector byte: 0 list, 1 extract-all, 2 text conversion.
std::vector<Bytes> KvqpackInputSeeds() {
  // The text file has two Shift-JIS characters, so extract-all with its UTF-8 option has something
  // to convert. The last seed goes to the text conversions and opens with a UTF-8 byte order mark.
  const std::vector<CPackInputFile> files = {
      {"a.txt", FromText("line one\r\n\x88\xea\x8d\x73\r\n"), true},
      {"b.png", FromText("\x89PNG stored as it is"), false},
  };
  return {Selected(0, BuildPackArchive(kPackFormatV2, "sc.dat", files)),
          Selected(1, BuildPackArchive(kPackFormatV2, "sc.dat", files)),
          Selected(0, BuildPackArchive(kPackFormatV5, "sc.dat", files)),
          Selected(2, FromText("\xEF\xBB\xBFline one\nline two\n"))};
}

std::vector<Bytes> GridMapSeeds() {
  std::vector<Bytes> seeds;
  // Each map needs columns times rows points: 2 * 2 = 4, 3 * 2 = 6 and 4 * 3 = 12. The target
  // stops with a trap when an accepted map breaks this.
  for (const char* text : {"map 2, 2 { (0,0) (0,0) (0,0) (0,0) }",
                           "/* bend */ map 3,2\r\n{ (0,0) (0,-12) (0,0) // row 0\r\n (16,0) (16,12) (+16,0) }\r\n",
                           "map 4, 3 { (1,1) (-1,1) (1,-1) (-1,-1) (0,0) (0,0) (0,0) (0,0) (2,2) (2,2) (2,2) (2,2) }"}) {
    seeds.push_back(FromText(text));
  }
  return seeds;
}

// Both models are written in both formats, so four seeds. The quad names a texture picture, which
// leads the reader on to loading it.
std::vector<Bytes> LwoSeeds() {
  const test::LwoModelFixture cube = test::LwoCubeFixture(1);
  const test::LwoModelFixture quad = test::LwoTexturedQuadFixture("maps\\quad.png");
  return {test::WriteLwob(cube), test::WriteLwo2(cube), test::WriteLwob(quad), test::WriteLwo2(quad)};
}

// Small movies of our fixture writer: AVI and Matroska, with and without sound.
std::vector<Bytes> MovieSeeds() {
  std::vector<Bytes> seeds;
  CTempGameFolder folder;
  MovieClip clip;
  clip.width = 16;
  clip.height = 8;
  // The target asks for frames 0, 3, 1 and 8: with four frames, 3 is the last one, 1 is a step
  // back and 8 lies past the end.
  clip.frames = 4;
  clip.audioRate = 8000;
  clip.audioSeconds = 0.3;
  for (const char* container : {"avi", "matroska"}) {
    for (bool audio : {true, false}) {
      clip.container = container;
      clip.audio = audio;
      std::string error;
      // Nothing is put between path and name, so GetPath has to end in a separator. Each round
      // overwrites the same file, which is why it is read at once. A clip that cannot be written
      // gives no seed, and its error text is dropped.
      if (WriteMovieFixture(folder.GetPath() + "seed", clip, error)) seeds.push_back(folder.ReadFile("seed"));
    }
  }
  return seeds;
}

// A user file as our writer makes it (selector 0) and its plain record behind
// the signature (selector 1), which the target seals again.
std::vector<Bytes> SealedFileSeeds(const std::vector<Bytes>& files, uint32_t seed, const RunningKeyRule& rule) {
  std::vector<Bytes> seeds;
  for (const Bytes& file : files) {
    seeds.push_back(Selected(0, file));
    // Cuts off the 8-byte signature and the 4-byte key, so a file must have at least 12 bytes. The
    // target puts the signature back and seals with the same seed and rule.
    Bytes plain(file.begin() + 8, file.end() - 4);
    const uint32_t key = uint32_t(file[file.size() - 4]) | uint32_t(file[file.size() - 3]) << 8 |
                         uint32_t(file[file.size() - 2]) << 16 | uint32_t(file[file.size() - 1]) << 24;
    UnscrambleTwoPasses(plain.data(), plain.size(), key, seed, rule);
    seeds.push_back(Selected(1, plain));
  }
  return seeds;
}

std::vector<Bytes> PlayDataSeeds() {
  CPlayData empty;
  CPlayData full;
  full.SetLabel("scene_01");
  full.GetInts()[3] = 7;
  full.GetStrings()[2] = "name";
  // The order matters: the mark falls on the latest snapshot, so the first one is marked and the
  // second, taken under the new label, is not.
  full.PushSnapshot();
  full.MarkLastSnapshotChoice();
  full.SetLabel("scene_02");
  full.PushSnapshot();
  full.GetThumbnail().CreateFilled(4, 3, 0xFF336699u);
  return SealedFileSeeds({empty.ToFileBytes(), full.ToFileBytes()}, kPlayDataSeed, PlayDataRule());
}

std::vector<Bytes> SystemDataSeeds() {
  CSystemData empty;
  CSystemData set;
  set.GetInts()[0] = 1;
  // Needs at least 1024 integers in the record. Together with cell 0 it puts values far apart, one
  // positive and one negative.
  set.GetInts()[1023] = -1;
  set.GetStrings()[5] = "seen";
  return SealedFileSeeds({empty.ToFileBytes(), set.ToFileBytes()}, kSystemDataSeed, SystemDataRule());
}

std::vector<Bytes> UnlockTableSeeds() {
  CUnlockTable table(kCgTableKeys);
  // Fills 40 cells in descending order, 39 down to 0. No cell holds its own index, so a mix-up of
  // index and value would be visible.
  for (int cell = 0; cell < 40; ++cell) table.GetCells()[static_cast<size_t>(cell)] = 39 - cell;
  return {Selected(60, table.ToFileBytes()), Selected(20, table.ToFileBytes())};
}

std::vector<Bytes> GameConfigSeeds() {
  const CTempGameFolder folder;
  // The empty file is written for its folder's sake: UserData has to be there before the
  // configuration is written into it.
  folder.WriteFile("UserData/.keep", "");
  CGameConfig config;
  config.Write(CFilePath("UserData\\KXConfig.ini"));
  return {folder.ReadFile("UserData/KXConfig.ini"),
          FromText("GameSpeed = 1.75\r\nSkipWait = -5 /* c */\r\n// x\r\nIsHideControl = true\r\nIsUseEffect = 1\r\n")};
}

std::vector<Bytes> KeyMapSeeds() {
  const CTempGameFolder folder;
  folder.WriteFile("UserData/.keep", "");
  CKeyMap map;
  map[0] = 21;
  map.Write(CFilePath("UserData\\KXKeyMap.dat"));
  return {folder.ReadFile("UserData/KXKeyMap.dat")};
}

std::vector<Bytes> IntegerExpressionSeeds() {
  std::vector<Bytes> seeds;
  // Each text goes in twice, even for evaluation and odd for the syntax check, 12 seeds in all. By
  // C's rules the third one is 9 % 4 - (-7 / 2) = 1 + 3 = 4.
  for (const char* text : {"@3 == 1 && $0", "@5 = 1, @5 += @3, @5++", "(1 + 2) * 3 % 4 - -7 / 2",
                           "!@1 || f() >= 2 ; rest", "((@2)) = @1 = 5", "--@7 + @7--"}) {
    seeds.push_back(Selected(0, FromText(text)));
    seeds.push_back(Selected(1, FromText(text)));
  }
  return seeds;
}

struct CCorpus {
  const char* target;
  // A plain function pointer, so a generator runs only when main reaches its row.
  std::vector<Bytes> (*seeds)();
};

// A generator writes nothing until it has a row here. Names must be unique: each is a folder, and
// numbering restarts at 0, so a second row of the same name would overwrite the first one's files.
const CCorpus kCorpora[] = {
    {"archive", ArchiveSeeds},
    {"bmp", BmpSeeds},
    {"tga", TgaSeeds},
    {"png", PngSeeds},
    {"psx_image", PsxImageSeeds},
    {"token_set", TokenSetSeeds},
    {"tokenizer", TokenizerSeeds},
    {"value_record", ValueRecordSeeds},
    {"expression", ExpressionSeeds},
    {"literal_value", LiteralValueSeeds},
    {"system_config", SystemConfigSeeds},
    {"shared_data", SharedDataSeeds},
    {"variable_definitions", VariableDefinitionsSeeds},
    {"script_file", ScriptFileSeeds},
    {"grid_map", GridMapSeeds},
    {"script_token_set", ScriptTokenSetSeeds},
    {"animation_definition", AnimationDefinitionSeeds},
    {"sound_file", SoundFileSeeds},
    {"avi_audio", AviAudioSeeds},
    {"sound_record", SoundRecordSeeds},
    {"kvqpack_input", KvqpackInputSeeds},
    {"lwo", LwoSeeds},
    {"movie", MovieSeeds},
    {"play_data", PlayDataSeeds},
    {"system_data", SystemDataSeeds},
    {"unlock_table", UnlockTableSeeds},
    {"game_config", GameConfigSeeds},
    {"key_map", KeyMapSeeds},
    {"integer_expression", IntegerExpressionSeeds},
    {"scenario_loader", ScenarioLoaderSeeds},
    {"flow_file", FlowFileSeeds},
    {"gallery_definitions", GalleryDefinitionsSeeds},
    {"font_definitions", FontDefinitionsSeeds},
    {"balloon_padding", BalloonPaddingSeeds},
    {"save_comments", SaveCommentsSeeds},
    {"text_style", TextStyleSeeds},
    {"desktop_database", DesktopDatabaseSeeds},
    {"temporary_name", TemporaryNameSeeds},
    {"raster_font", RasterFontSeeds},
    {"text_markup", TextMarkupSeeds},
    {"text_node", TextNodeSeeds},
    {"dynamic_text_markup", DynamicTextMarkupSeeds},
};

}  // namespace
}  // namespace kvq

// Exit codes: 0 for success or help, 1 when a seed cannot be written, 2 for wrong arguments.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string usage = "usage: kvq_fuzz_seeds OUT_DIR\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << usage;
    return 0;
  }
  // The count is tested first, so argv[1] is looked at only when it is there. A leading dash is
  // refused, so a mistyped option does not become a folder.
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << usage;
    return 2;
  }
  for (const kvq::CCorpus& corpus : kvq::kCorpora) {
    const fs::path folder = fs::path(argv[1]) / corpus.target;
    // Creates OUT_DIR too when needed and accepts folders that exist. Nothing is deleted, so after
    // a run with fewer seeds the higher-numbered files of an earlier run remain.
    fs::create_directories(folder);
    int n = 0;
    for (const kvq::test::Bytes& seed : corpus.seeds()) {
      // Binary mode keeps the bytes as they are; text mode could change line breaks on some
      // platforms and spoil the pictures and archives.
      std::ofstream out(folder / (std::to_string(n++) + ".seed"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
      // Also catches a file that could not be opened, since writing to such a stream leaves it
      // failed. The run stops here, and seeds already written stay in place.
      if (!out) {
        std::cerr << "kvq_fuzz_seeds: cannot write " << folder.string() << "\n";
        return 1;
      }
    }
  }
  return 0;
}
