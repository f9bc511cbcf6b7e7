/*
 * Turns the text of a grid map into a CGridMap, refusing anything that departs from the expected
 * token order. LoadGridMap reads the whole file into memory, hands it to ParseGridMap and then
 * compares the sides with an optional reference map. Each refused condition raises its own report
 * line, and LoadGridMap adds a closing script error to whatever CException comes out of these
 * steps.
 */
#include "scene/grid_map_file.h"

#include <limits>
#include <string>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "script/values/value_reader.h"

namespace kvq {
namespace {

constexpr int kGridMapFileFile = 20174;
// Fixed report lines of this file, one per refused condition.
enum : int {
  kLineLoad = 212,
  kLineWord = 220,
  kLineComma = 226,
  kLineSide = 230,
  kLineTooMany = 233,
  kLineOpen = 236,
  kLinePointOpen = 243,
  kLinePointComma = 247,
  kLinePointClose = 251,
  kLineClose = 256,
  kLineTrailing = 259,
  kLineOtherSize = 270,
  kLineScriptError = 280,
};

// The shortest text of one point, "(0,0)": a grid cannot hold more points
// than the rest of the text has room for.
constexpr int64_t kShortestPoint = 5;

void Expect(CTextReader& reader, const char* op, int line) {
  if (reader.ExpectOperator(op) != kReadSuccess) RaiseScriptSyntaxError(kGridMapFileFile, line);
}

}  // namespace

void ParseGridMap(const char* text, int length, CGridMap& map) {
  InitDefaultOperators();
  CTextReader reader(text, length, true);
  std::string word;
  if (reader.ReadIdentifier(word) != kReadSuccess || word != "map") RaiseScriptSyntaxError(kGridMapFileFile, kLineWord);
  int32_t columns = 0;
  int32_t rows = 0;
  ReadSignedInt(reader, columns);
  Expect(reader, ",", kLineComma);
  ReadSignedInt(reader, rows);
  // Both sides are bounded before they are multiplied or used for an allocation; 2 and 1024
  // themselves are accepted.
  if (columns < 2 || rows < 2 || columns > kMaxGridMapSide || rows > kMaxGridMapSide) {
    RaiseScriptSyntaxError(kGridMapFileFile, kLineSide);
  }
  const int64_t count = int64_t{columns} * rows;
  // Tested before the vector is allocated, so a short text cannot claim a huge grid. A 2 x 2 map
  // needs at least 4 * 5 = 20 more characters; the braces and blanks still ahead only make the
  // test more lenient.
  if (count * kShortestPoint > reader.GetTextEnd() - reader.GetCursor())
    RaiseScriptSyntaxError(kGridMapFileFile, kLineTooMany);
  Expect(reader, "{", kLineOpen);
  std::vector<CIntPoint> points(static_cast<size_t>(count));
  for (CIntPoint& point : points) {
    Expect(reader, "(", kLinePointOpen);
    ReadSignedInt(reader, point.x);
    Expect(reader, ",", kLinePointComma);
    ReadSignedInt(reader, point.y);
    Expect(reader, ")", kLinePointClose);
  }
  Expect(reader, "}", kLineClose);
  if (!reader.IsAtEnd()) RaiseScriptSyntaxError(kGridMapFileFile, kLineTrailing);
  // The result is written only after the last token has passed, so a text refused by an exception
  // leaves the caller's map as it was.
  map.columns = columns;
  map.rows = rows;
  map.points = std::move(points);
}

void LoadGridMap(const CFilePath& path, CGridMap& map, const CGridMap* sameSizeAs) {
  try {
    CFileStream stream;
    if (const int result = stream.Load(path, false); result != 0) {
      RaiseLoadError(kGridMapFileFile, kLineLoad, static_cast<uint32_t>(result));
    }
    // The parser takes its length as an int, so a larger size has to be refused before the cast
    // below.
    if (stream.GetSize() > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
      RaiseScriptSyntaxError(kGridMapFileFile, kLineTooMany);
    }
    ParseGridMap(reinterpret_cast<const char*>(stream.GetData()), static_cast<int>(stream.GetSize()), map);
    // By now map already holds the new grid; a mismatch is reported but does not bring the former
    // contents back.
    if (sameSizeAs && (map.columns != sameSizeAs->columns || map.rows != sameSizeAs->rows)) {
      RaiseScriptSyntaxError(kGridMapFileFile, kLineOtherSize);
    }
  } catch (const CException&) {
    RaiseFatalScriptError(kGridMapFileFile, kLineScriptError);
  }
}

}  // namespace kvq
