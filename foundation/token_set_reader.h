#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/token_source.h"

namespace kvq {

class CFilePath;
class CSerialStream;

// One token of a precompiled token set: its line, kind (128 to 133) and
// text (for literals the text between the quotes, escapes resolved).
struct CTokenSetEntry {
  uint32_t line = 0;
  uint8_t kind = 0;
  std::string text;
  bool operator==(const CTokenSetEntry&) const = default;
};

// Replays a token set (".tkn" file, signature "TOKENSET", version 100) through
// the same operations as the text readers.
class CTokenSetReader : public CTokenSource {
 public:
  CTokenSetReader() = default;

  // Reads the file whole from its archive (loose files not allowed): 0, 1
  // when it cannot be read, 2 for another signature, 3 for another version,
  // 4 for an entry of no token kind. A file that ends early throws
  // CException_IO. The entries are replaced only on success.
  int Load(const CFilePath& path);
  // The same from a reading stream whose cursor is at the signature.
  int Load(CSerialStream& stream);

  int NextToken(std::string& text) override;
  int ReadStringLiteral(std::string& text) override { return ReadKind(kTokenString, text); }
  int ReadCharLiteral(std::string& text) override { return ReadKind(kTokenChar, text); }
  int ReadIdentifier(std::string& text) override { return ReadKind(kTokenIdentifier, text); }
  int ReadDigitWord(std::string& text) override { return ReadKind(kTokenDigitWord, text); }
  int ReadInteger(std::string& text) override { return ReadKind(kTokenInteger, text); }
  int ReadOperator(std::string& text) override { return ReadKind(kTokenOperator, text); }
  int PeekToken(std::string& text) override;
  int ExpectOperator(std::string_view op) override;
  // The line of the next entry; -1 after the last.
  int GetLine() const override;
  bool IsAtEnd() override { return m_index >= m_entries.size(); }
  void SkipToken() override;
  CTokenPosition SavePosition() const override;
  void RestorePosition(const CTokenPosition& position) override;

 private:
  int ReadKind(int kind, std::string& text);

  std::vector<CTokenSetEntry> m_entries;
  size_t m_index = 0;
};

// Reads every token of a free-form source (up to its end) into entries, each
// with the line it stands on; 0, or the source's error code (3 or 4, and 4
// for a literal holding a zero byte, which the file cannot keep) with the
// entries read before the bad token.
int CollectTokens(CTokenSource& source, std::vector<CTokenSetEntry>& entries);
// Appends the token-set file of the entries to a writing stream.
void WriteTokenSet(CSerialStream& stream, const std::vector<CTokenSetEntry>& entries);

}  // namespace kvq
