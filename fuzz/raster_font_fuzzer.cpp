// "RASTFONT" raster font files from outside, packed into the Font archive as a
// game would ship them and named by a "Custom" font definition. Loading,
// measuring and drawing at stored and scaled sizes either work inside the
// file or end with the format error (CException_Internal).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "graphics/image32.h"
#include "text/font_definitions.h"
#include "text/raster_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::ReadArchivedFile("Font", "f.rft", data, size, [](const kvq::CFilePath& path) {
    kvq::ClearRasterFontCache();
    auto& table = kvq::GetFontDefinitionTable();
    table.definitions["F"] = kvq::CFontDefinition{1, path, ""};
    table.loaded = true;
    kvq::CImage32 picture;
    picture.CreateFilled(64, 64, 0);
    for (int32_t requested : {16, 8, 20, 0, -3}) {
      for (int32_t code : {0x41, 0x82A0, 0x889F, 0xFC4B}) {
        int32_t advance = 0, ascent = 0, descent = 0;
        kvq::GetRasterGlyphMetrics(advance, ascent, descent, "F", requested, code);
        kvq::DrawRasterGlyph(picture, 1, 1, 0xFFFFFFFF, "F", requested, code);
      }
    }
  });
  return 0;
}
