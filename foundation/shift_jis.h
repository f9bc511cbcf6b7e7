#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Helpers for Shift_JIS byte strings. Every scan steps over double-byte
// characters whole, so a trail byte that equals a delimiter or the backslash
// is never taken for one.
namespace kvq {

bool IsLeadByte(int c);
bool IsLeadByteChar(unsigned char c);

int CountCharacters(const std::string& s);
int ReadCharacter(const std::string& s, int pos, char out[3]);
int ReadCharacterCode(const std::string& s, int pos, uint16_t& code);
std::string LastCharacter(const std::string& s);

int FindChar(const std::string& s, char c);
int FindCharFrom(const std::string& s, int pos, char c);
int FindLastChar(const std::string& s, char c);
int SkipBlanks(const std::string& s, int pos);
int FindTokenEnd(const std::string& s, int pos, char delimiter);

void SplitString(char delimiter, const std::string& s, std::vector<std::string>& out);
std::string ReplaceAll(const std::string& s, const std::string& search, const std::string& replacement);
// ReplaceAll that stops, answering false with the result unfinished, once the result would pass
// maxLength bytes.
bool ReplaceAllWithin(const std::string& s, const std::string& search, const std::string& replacement,
                      size_t maxLength, std::string& result);
std::string JoinStrings(const std::string& separator, const std::vector<std::string>& parts);
void AppendWithSeparator(std::string& s, const std::string& separator, const std::string& text);

// Zero-ended lists of character codes (a byte, or lead * 256 + trail).
std::string StringFromCharCodes(int first, ...);
bool EqualsCharCodes(const std::string& s, int first, ...);

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
int FormatBuffer(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

bool ParseDigits(const std::string& s, int& out);
bool ParseDecimal(const std::string& s, int& out);
bool ParseFraction(const std::string& s, double& out);
int RoundToInt(double x);
int RoundDownToEven(int n);

}  // namespace kvq
