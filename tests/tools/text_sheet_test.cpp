/*
 * Checks the text sheet by checksum instead of by a stored picture. The test hashes the two face
 * files and the drawn pixels into a map, then either writes that map to the sums file or compares
 * it with what ReadSums finds there. Hex gives both sides the same spelling, so hashes are
 * compared as plain strings.
 */
#include "tests/support/source_paths.h"
#include "tools/text_sheet/text_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/image32.h"
#include "platform/glyph_rasterizer.h"
#include "tests/support/golden_picture.h"

namespace kvq {
namespace {

const std::string kSumPath = std::string(test::GoldenDir()) + "/text_sheet.sum";

// 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64. With
// size 0 the starting value comes back unchanged, and passing an earlier result as hash continues
// it over a further block.
uint64_t Fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 0xCBF29CE484222325ull) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

// Leading zeros keep the width at 16 digits, so 255 becomes 00000000000000ff; the buffer's 17th
// byte holds the terminator.
std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// A file that cannot be opened reads as no bytes and yields the hash's starting value, not an
// error.
std::string FileHash(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Hex(Fnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Reads pairs separated by white space, so a name must not contain blanks. An absent file gives an
// empty map, and the test then reports its entries as "missing".
std::map<std::string, std::string> ReadSums() {
  std::map<std::string, std::string> sums;
  std::ifstream file(kSumPath);
  std::string name, hash;
  while (file >> name >> hash) sums[name] = hash;
  return sums;
}

// The sheet's pixels depend on the face files: those are checked first, so a
// changed font says so instead of a changed picture.
TEST(TextSheetTest, SheetMatchesItsStoredChecksum) {
  std::map<std::string, std::string> now;
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
    const std::string path = FindFaceFile(face);
    ASSERT_FALSE(path.empty()) << face;
    // The key is the file name without its directory, so the stored sums still match where the
    // fonts are installed elsewhere.
    now[path.substr(path.find_last_of('/') + 1)] = FileHash(path);
  }
  CImage32 sheet;
  ASSERT_TRUE(DrawTextSheet(sheet));
  // Widening the width first makes the whole product size_t; the 4 is the bytes per pixel.
  now["sheet"] = Hex(Fnv1a(reinterpret_cast<const uint8_t*>(sheet.GetPixels()),
                           static_cast<size_t>(sheet.GetWidth()) * sheet.GetHeight() * 4));
  if (test::IsUpdatingGoldenPictures()) {
    std::ofstream file(kSumPath);
    for (const auto& [name, hash] : now) file << name << " " << hash << "\n";
    return;
  }
  const std::map<std::string, std::string> stored = ReadSums();
  for (const auto& [name, hash] : now) {
    if (name == "sheet") continue;
    // ASSERT ends the test at the first face that differs, before the sheet's own hash is
    // compared.
    ASSERT_EQ(stored.count(name) ? stored.at(name) : "missing", hash)
        << "the face file " << name << " differs from the one the sheet was stored with; look at the sheet "
        << "(build/tools/text_sheet OUT.png) and rerun with KVQ_UPDATE_GOLDEN=1 to store it anew";
  }
  EXPECT_EQ(stored.count("sheet") ? stored.at("sheet") : "missing", now["sheet"])
      << "the text sheet changed; look at it (build/tools/text_sheet OUT.png) and rerun with "
         "KVQ_UPDATE_GOLDEN=1 to store it anew";
}

}  // namespace
}  // namespace kvq
