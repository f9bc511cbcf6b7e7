#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/file_path.h"
#include "foundation/text_reader.h"
#include "script/values/command_value.h"
#include "script/values/variant.h"

// The one grammar of literal values: numbers, percents, colours, strings, bools and command
// literals, shared by expressions, the compiler's number lists and the definition files.
// Every failure shows a "Sintax Error" box and ends the program (CException_Internal).
namespace kvq {

// Reads one literal into result as a value of its kind. Single-quoted literals are strings only
// when allowed; a bare identifier is a string only when bare words are allowed (a colour name is
// always a colour).
void ParseLiteralValue(CTokenSource& source, CVariant& result, bool allowSingleQuoted, bool allowBareWords);
// The words that are literals wherever they stand: true, false and the 17 colour names.
bool IsLiteralWord(const std::string& word);
// Reads an optionally signed decimal integer; the digits wrap around in 32 bits.
void ReadSignedInt(CTokenSource& source, int32_t& result);
// Reads "(" name=literal, ... ")" after "@" and the command's name.
void ParseCommandLiteral(CTokenSource& source, const std::string& name, CCommandValue& result, bool allowSingleQuoted,
                         bool allowBareWords);

// A variable that a definition-file reader fills from one literal, with the request code that
// says what the literal must be. A float takes a float or, asked so, a percent; a file path must
// exist in the archives or, asked so, may be empty.
class CLiteralTarget {
 public:
  CLiteralTarget(bool& out) : m_code(kParamBool), m_out(&out) {}
  CLiteralTarget(int32_t& out) : m_code(kParamInt), m_out(&out) {}
  CLiteralTarget(float& out, ParamRequestCode code = kParamFloat)
      : m_code(code == kParamPercent ? kParamPercent : kParamFloat), m_out(&out) {}
  CLiteralTarget(uint32_t& out) : m_code(kParamColor), m_out(&out) {}
  CLiteralTarget(std::string& out) : m_code(kParamString), m_out(&out) {}
  CLiteralTarget(CCommandValue& out) : m_code(kParamCommand), m_out(&out) {}
  CLiteralTarget(CVariant& out) : m_code(kParamAny), m_out(&out) {}
  CLiteralTarget(CFilePath& out, ParamRequestCode code = kParamExistingFile)
      : m_code(code == kParamOptionalFile ? kParamOptionalFile : kParamExistingFile), m_out(&out) {}

  // The codes with which the value reader reads file paths.
  static constexpr ParamRequestCode kParamExistingFile = static_cast<ParamRequestCode>(11);
  static constexpr ParamRequestCode kParamOptionalFile = static_cast<ParamRequestCode>(12);

  ParamRequestCode GetCode() const { return m_code; }
  void* GetOutput() const { return m_out; }

 private:
  ParamRequestCode m_code;
  void* m_out;
};

// A token reader over the bytes of a definition file (comments on, the default operators) with
// typed reads of literals into plain variables. Callers also read tokens from it directly.
class CValueReader {
 public:
  // The bytes must outlive the reader.
  CValueReader(const char* data, int length);
  CValueReader(const CValueReader&) = delete;
  CValueReader& operator=(const CValueReader&) = delete;
  virtual ~CValueReader() = default;

  CTextReader& GetReader() { return m_reader; }
  // File-path requests are taken relative to this directory; empty at first.
  void SetBaseDirectory(const std::string& directory) { m_baseDirectory = directory; }

  // True with the result set when the next literal has that kind; the literal is consumed either way.
  bool ReadBool(bool& result);
  bool ReadInt(int32_t& result);
  // Whether the next token is the operator text; the token is consumed either way.
  bool IsNextSymbol(const std::string& text);
  // Comma-separated literals, one into each target in order.
  void ReadList(std::initializer_list<CLiteralTarget> targets);
  // Stores one literal into a target; a literal of another kind is a syntax error, a file that
  // the archives do not hold a load error.
  void ConvertLiteral(const CLiteralTarget& target, const CVariant& value);

 private:
  void ConvertFilePath(const CLiteralTarget& target, const CVariant& value);

  CTextReader m_reader;
  std::string m_baseDirectory;
};

}  // namespace kvq
