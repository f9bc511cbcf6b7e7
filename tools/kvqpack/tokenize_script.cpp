/*
 * Turns script text into the bytes of a token set: the text reader splits the script, the tokens
 * are gathered as entries, and these are written to a stream whose bytes are returned. Nothing is
 * serialized unless the whole script was read.
 */
#include "tools/kvqpack/tokenize_script.h"

#include <stdexcept>

#include "foundation/serial_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_set_reader.h"

namespace kvq {
namespace {

std::string Problem(int code) {
  return code == kReadBadLiteral ? "a literal holds a tab, a line break or a zero byte"
                                 : "no token starts here (a lone CR or LF, an unclosed quote or an unknown character)";
}

}  // namespace

std::vector<uint8_t> TokenizeScript(const std::string& script) {
  CTextReader reader(script.data(), static_cast<int>(script.size()), true);
  reader.SetOperators(InitDefaultOperators());
  std::vector<CTokenSetEntry> entries;
  const int code = CollectTokens(reader, entries);
  // The reader still stands where reading stopped, so its line number locates the bad token.
  if (code != 0) throw std::runtime_error("line " + std::to_string(reader.GetLine()) + ": " + Problem(code));
  CSerialStream stream(true);
  WriteTokenSet(stream, entries);
  return stream.GetBytes();
}

}  // namespace kvq
