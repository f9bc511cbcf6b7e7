#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvq {

class CFileStream;
class CTextReader;

// The key/value text of UserData/Config.ini and UserData/KXConfig.ini: one
// "key<TABs>= value" line per setting, the value column at 24 with tab stops
// every 8 columns.

// The file's text with every line break CR LF: a file saved by an editor that ends its lines
// with LF alone must not lose every key after its first line.
std::string WithCrLfLineBreaks(const char* text, size_t size);

// True only for the token "true".
bool ReadConfigBool(CTextReader& reader);
// An integer token, or "+" / "-" and an integer token; anything else, and a
// number of more than one digit that begins with 0, gives 0.
int32_t ReadConfigInt(CTextReader& reader);
// An integer as ReadConfigInt, then optionally "." and the digits of the
// fraction (the digits 05 give .05); the sign applies to the whole value.
double ReadConfigReal(CTextReader& reader);

// Each writes one line into a file opened as text; 0, or the stream's write
// code (nonzero once a write has failed).
int WriteConfigInt(CFileStream& file, const std::string& key, int32_t value);
int WriteConfigReal(CFileStream& file, const std::string& key, double value);
int WriteConfigBool(CFileStream& file, const std::string& key, bool value);

}  // namespace kvq
