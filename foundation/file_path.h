#pragma once

#include <memory>
#include <string>

#include "foundation/serial_stream.h"

// Paths as the engine passes them around: Shift_JIS byte strings with "\"
// separators. Every scan steps over double-byte characters whole, so a trail
// byte equal to "\", "/", "." or ":" is never taken for one.
namespace kvq {

// A cheap shared handle to a path string, with its absolute, lower-cased and
// relative forms computed on demand and kept.
class CFilePath : public CSerializable {
 public:
  CFilePath();
  explicit CFilePath(const char* path);  // null gives an empty path
  explicit CFilePath(const std::string& path);
  CFilePath(const CFilePath& other) = default;
  CFilePath& operator=(const CFilePath& other) = default;
  ~CFilePath() override;

  const std::string& GetRawPath() const;
  const std::string& GetFullPath() const;
  // The key under which every cache keeps its files.
  const std::string& GetLowerFullPath() const;
  std::string GetRelativePath() const;
  // The full path as the player finds it on disk, in Shift_JIS: for boxes and
  // messages only, never for lookups.
  std::string GetDisplayPath() const;

  std::string GetFileName() const;
  std::string GetDirectory() const;
  std::string GetBaseName() const;
  std::string GetFileExtension() const;

  bool Equals(const CFilePath& other) const;

  // Writes the relative, lower-case form; reading makes a new body from the string read.
  void Serialize(CSerialStream& stream) override;

 private:
  struct Body;
  std::shared_ptr<Body> m_body;
};

// Path strings; none of them touches the file system.
void ToLowerPath(std::string& s);
void ToBackslashes(std::string& s);
void ToForwardSlashes(std::string& s);
std::string GetPathDirectory(const std::string& s);
std::string GetPathFileName(const std::string& s);
std::string GetPathDrive(const std::string& s);
std::string StripPathExtension(const std::string& s);
std::string GetPathBaseName(const std::string& s);
std::string GetPathExtension(const std::string& s);
std::string MakeAbsolutePath(const std::string& s);
std::string MakeRelativePath(const std::string& s);
std::string NormalizePath(const std::string& s);
std::string CombinePath(const std::string& base, const std::string& s);

// The directory against which relative paths are made absolute, ending in "\".
void SetBaseDirectory(const std::string& directory);
std::string GetBaseDirectory();
// The program's folder as the engine names it (kBaseRootToken followed by "\").
std::string GetProgramDirectory();
// The program file's full path as the engine names it.
std::string LocateProgramFile();

}  // namespace kvq
