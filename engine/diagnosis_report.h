#pragma once

#include <string>

namespace kvq {

class CFilePath;
class CStartupCheck;

// Writes the diagnosis report (Shift_JIS, CR LF) that describes the machine
// for support; a file that cannot be written gets the save-error box, and the
// program goes on.
void WriteDiagnosisReport(const CStartupCheck& check, const CFilePath& path);

// The named string of a program file's version resource. Programs here carry
// no version resource, so every field is empty.
std::string GetVersionString(const std::string& filePath, const std::string& fieldName);

}  // namespace kvq
