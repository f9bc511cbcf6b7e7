#include "tools/kvqpack/pack_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// Shift_JIS for a text that must come back unchanged: a character that
// Shift_JIS lacks would otherwise become "?" without a word.
std::string ExactShiftJis(const std::string& utf8, const std::string& what) {
  std::string sjis = Utf8ToSjis(utf8);
  if (SjisToUtf8(sjis) != utf8) throw std::runtime_error(what + " has characters that Shift_JIS cannot hold");
  return sjis;
}

std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  ToLowerPath(extension);
  return extension;
}

std::vector<fs::path> FilesOf(const std::string& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Two names that differ only in case would name one entry: the reader would see only the later.
void RefuseDuplicateKeys(const std::vector<CPackInputFile>& files) {
  std::set<std::string> keys;
  for (const CPackInputFile& file : files) {
    std::string key = file.name;
    ToLowerPath(key);
    if (!keys.insert(key).second) throw std::runtime_error("two files are named " + SjisToUtf8(key) + " but for case");
  }
}

}  // namespace

CPackInputFile ReadInputFile(const std::filesystem::path& path, const CPackFolderOptions& options) {
  const std::string utf8Name = path.filename().string();
  const std::string extension = LowerExtension(utf8Name);
  CPackInputFile file{ExactShiftJis(utf8Name, "the file name " + utf8Name), ReadBytes(path),
                      options.storedExtensions.count(extension) == 0};
  if (options.textExtensions.count(extension) != 0) {
    const std::string text = TextToShiftJis(std::string(file.bytes.begin(), file.bytes.end()), utf8Name);
    file.bytes.assign(text.begin(), text.end());
  }
  return file;
}

void WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TextToShiftJis(const std::string& utf8, const std::string& fileName) {
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf.push_back('\r');
    crlf.push_back(utf8[i]);
  }
  return ExactShiftJis(crlf, "the text of " + fileName);
}

void PackFolder(const std::string& folder, const std::string& archivePath, const CPackFolderOptions& options) {
  if (options.version != 2 && options.version != 5) throw std::runtime_error("the version must be 5 or 2");
  std::vector<CPackInputFile> files;
  for (const fs::path& path : FilesOf(folder)) files.push_back(ReadInputFile(path, options));
  RefuseDuplicateKeys(files);
  const std::string archiveName = fs::path(archivePath).filename().string();
  const CPackFormat& format = options.version == 5 ? kPackFormatV5 : kPackFormatV2;
  try {
    WriteOutputFile(archivePath, BuildPackArchive(format, ExactShiftJis(archiveName, "the archive name"), files,
                                                  options.methodV2));
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(SjisToUtf8(error.what()));
  }
}

}  // namespace kvq
