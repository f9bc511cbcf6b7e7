/*
 * Turns folders of loose files into archives and holds back all output until the whole input has
 * been accepted. PackFolder and PackGame both go through BuildFolderArchive, which lists a folder,
 * reads and converts its files with ReadInputFile, refuses clashing names and hands the result to
 * BuildPackArchive; only then does WriteOutputFile touch the disk. Names and text are UTF-8 on the
 * user's side and Shift_JIS in the archive, and their conversions are checked by converting back
 * and comparing.
 */
#include "tools/kvqpack/pack_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_path.h"
#include "platform/file_calls.h"
#include "platform/sjis_utf8.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  RequireFile(path.string());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this a variable; without them the line
  // would declare a function.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// The characters that Windows editors write for the Shift_JIS ones that look the same.
constexpr std::pair<uint32_t, uint32_t> kShiftJisLookalikes[] = {
    {0x301C, 0xFF5E}, {0x2014, 0x2015}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1},
    {0x00AC, 0xFFE2}};

std::string CodePointWords(uint32_t point, const std::string& character) {
  char code[16];
  // At least four hex digits, so 0xA2 prints as U+00A2. Even eight digits fit the buffer.
  std::snprintf(code, sizeof code, "U+%04X", point);
  return std::string(code) + " \"" + character + "\"";
}

// Builds the UTF-8 form from the top bits down; the longer forms share the code for their last
// bytes. For 0xFF5E the bytes are 0xEF, 0xBD and 0x9E.
std::string Utf8Character(uint32_t point) {
  std::string text;
  if (point < 0x80) return std::string(1, static_cast<char>(point));
  if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
  } else {
    if (point < 0x10000) {
      text += static_cast<char>(0xE0 | (point >> 12));
    } else {
      text += static_cast<char>(0xF0 | (point >> 18));
      text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    }
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (point & 0x3F));
  return text;
}

// A character that Shift_JIS cannot hold: where it stands (columns count characters) and what
// it is, with what to write instead where Shift_JIS has one that looks the same.
struct CCharacterWithoutShiftJis {
  int line;
  int column;
  std::string words;    // U+301C "〜"
  std::string instead;  // " (write U+FF5E "～" instead)", or nothing
};

// Tests each character by itself with a round trip through Shift_JIS. The text should be
// well-formed UTF-8, because the lead byte alone decides how many bytes a character takes.
std::vector<CCharacterWithoutShiftJis> FindCharactersWithoutShiftJis(const std::string& utf8) {
  std::vector<CCharacterWithoutShiftJis> found;
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < utf8.size(); ++column) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string character = utf8.substr(i, length);
    i += length;
    if (character == "\n") {
      ++line;
      column = 0;
      continue;
    }
    if (SjisToUtf8(Utf8ToSjis(character)) == character) continue;
    // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E3 80 9C gives 3,
    // then 0xC0, then 0x301C.
    uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < character.size(); ++k) point = point << 6 | (static_cast<unsigned char>(character[k]) & 0x3F);
    std::string instead;
    for (const auto& [from, to] : kShiftJisLookalikes) {
      if (from == point) instead = " (write " + CodePointWords(to, Utf8Character(to)) + " instead)";
    }
    found.push_back({line, column, CodePointWords(point, character), std::move(instead)});
  }
  return found;
}

// How many such characters of a text are named one by one: a text in another script
// altogether would otherwise fill the screen.
constexpr size_t kNamedCharacters = 20;

// Each character of a text that Shift_JIS cannot hold, one line each: "FILE:LINE:COLUMN: WHAT".
std::string DescribeCharactersWithoutShiftJis(const std::string& utf8, const std::string& fileName) {
  const std::vector<CCharacterWithoutShiftJis> found = FindCharactersWithoutShiftJis(utf8);
  std::string lines;
  for (size_t i = 0; i < found.size() && i < kNamedCharacters; ++i) {
    lines += (i == 0 ? "" : "\n") + fileName + ":" + std::to_string(found[i].line) + ":" +
             std::to_string(found[i].column) + ": " + found[i].words + " is a character that Shift_JIS cannot hold" +
             found[i].instead;
  }
  // With 23 characters found, twenty get a line each and this line reports 3 more.
  if (found.size() > kNamedCharacters) {
    lines += "\n" + fileName + ": " + std::to_string(found.size() - kNamedCharacters) +
             " more characters that Shift_JIS cannot hold";
  }
  return lines;
}

// Shift_JIS for a name that must come back unchanged: a character that
// Shift_JIS lacks would otherwise become "?" without a word.
std::string ExactShiftJis(const std::string& utf8, const std::string& what) {
  std::string sjis = Utf8ToSjis(utf8);
  // The comparison also catches a character that converts to a different one on the way back, not
  // just one that is lost.
  if (SjisToUtf8(sjis) == utf8) return sjis;
  std::string words;
  for (const CCharacterWithoutShiftJis& character : FindCharactersWithoutShiftJis(utf8))
    words += (words.empty() ? "" : ", ") + character.words + character.instead;
  throw std::runtime_error(what + " has characters that Shift_JIS cannot hold: " + words);
}

// Takes what follows the last dot, so "a.b.TXT" gives "txt". A name without a dot and a name
// ending in one both give an empty string, which matches an option set only if that set holds an
// empty entry.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  ToLowerPath(extension);
  return extension;
}

void RequireFolder(const std::string& folder) {
  if (!fs::exists(folder)) throw std::runtime_error("the folder " + folder + " does not exist");
  if (!fs::is_directory(folder)) throw std::runtime_error(folder + " is a file; a folder was expected");
}

// The files of one folder of a game; a subfolder would be an archive of its own.
std::vector<fs::path> FilesOf(const std::string& folder) {
  RequireFolder(folder);
  std::vector<fs::path> files, folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory()) folders.push_back(entry.path());
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (!folders.empty()) {
    // The smallest name is reported because the directory iterator has no fixed order; this keeps
    // the message the same from run to run.
    throw std::runtime_error(folder + " holds the subfolder " +
                             std::min_element(folders.begin(), folders.end())->filename().string() +
                             ": each folder of a game is an archive of its own (pack-game packs a whole game)");
  }
  // Sorted so that the order of entries in the archive does not depend on the order in which the
  // file system lists them.
  std::sort(files.begin(), files.end());
  return files;
}

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // Zero marks a byte that cannot begin a character: the continuation bytes 0x80 to 0xBF, 0xC0
    // and 0xC1, which could only begin overlong forms, and 0xF5 upwards, which would pass
    // U+10FFFF.
    const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to
    // 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800 and is refused as a
    // surrogate.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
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
  // The members are initialised from left to right, so a name that Shift_JIS cannot hold is
  // refused before the file is read.
  CPackInputFile file{ExactShiftJis(utf8Name, "the file name " + utf8Name), ReadBytes(path),
                      options.storedExtensions.count(extension) == 0};
  // Text conversion and compression are decided separately: an extension in both sets is converted
  // and then stored uncompressed.
  if (IsTextFile(utf8Name, options)) {
    // Named with its folder, which is the archive's: "sc/ch1.txt".
    const std::string shown = (path.parent_path().filename() / path.filename()).generic_string();
    const std::string text = TextToShiftJis(std::string(file.bytes.begin(), file.bytes.end()), shown);
    file.bytes.assign(text.begin(), text.end());
  }
  return file;
}

void RequireFile(const std::string& path) {
  if (!fs::exists(path)) throw std::runtime_error(path + " does not exist");
  if (fs::is_directory(path)) throw std::runtime_error(path + " is a directory; a file was expected");
}

void WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (fs::is_directory(path)) throw std::runtime_error(path + " is a directory; a file was expected");
  CReplacingFile file;
  if (!file.OpenSystemPath(path, "wb"))
    throw std::runtime_error("cannot write " + path + " (cannot create a file in its folder)");
  // The order matters: a short write or a failed flush ends the condition before Commit, so the
  // target is replaced only after both succeed. An empty vector passes, since zero bytes are asked
  // for and zero written.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.GetFile()) != bytes.size() || !file.Flush() || !file.Commit()) {
    throw std::runtime_error("cannot write " + path + " (the disk is full or failed); the file is unchanged");
  }
}

std::string TextToShiftJis(const std::string& text, const std::string& fileName) {
  // Editors on Windows begin UTF-8 files with a byte-order mark, which Shift_JIS has no place for.
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  const std::string utf8 = text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
  // Checked before any conversion, because the search for unsupported characters relies on
  // well-formed input.
  if (!IsUtf8(utf8)) throw std::runtime_error("the text of " + fileName + " is not UTF-8");
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Adds a CR only where none stands before the LF, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and
    // text that already has CR LF is not doubled. A lone CR is kept as it is.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf.push_back('\r');
    crlf.push_back(utf8[i]);
  }
  std::string sjis = Utf8ToSjis(crlf);
  // The whole text is compared in one go; the slower search by character runs only to word the
  // error.
  if (SjisToUtf8(sjis) != crlf) throw std::runtime_error(DescribeCharactersWithoutShiftJis(utf8, fileName));
  return sjis;
}

std::string TextToUtf8(const std::string& sjis, const std::string& fileName) {
  const std::string utf8 = SjisToUtf8(sjis);
  // Bytes that do not survive the way to UTF-8 and back are taken as proof that the text is not
  // Shift_JIS.
  if (Utf8ToSjis(utf8) != sjis) throw std::runtime_error("the text of " + fileName + " is not Shift_JIS");
  std::string lf;
  lf.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Drops a CR only when an LF follows; a lone CR stays in the text.
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) lf.push_back(utf8[i]);
  }
  return lf;
}

bool IsTextFile(const std::string& name, const CPackFolderOptions& options) {
  return options.textExtensions.count(LowerExtension(name)) != 0;
}

namespace {

// The archive of a folder, made whole in memory: a file it refuses leaves nothing written.
std::vector<uint8_t> BuildFolderArchive(const std::string& folder, const std::string& archivePath,
                                        const CPackFolderOptions& options) {
  // Checked before any file is read; below, whatever is not 5 is taken as version 2.
  if (options.version != 2 && options.version != 5) throw std::runtime_error("the version must be 5 or 2");
  std::vector<CPackInputFile> files;
  for (const fs::path& path : FilesOf(folder)) files.push_back(ReadInputFile(path, options));
  RefuseDuplicateKeys(files);
  // The header stores only the file name of the archive, not the path to it.
  const std::string archiveName = fs::path(archivePath).filename().string();
  const CPackFormat& format = options.version == 5 ? kPackFormatV5 : kPackFormatV2;
  try {
    return BuildPackArchive(format, ExactShiftJis(archiveName, "the archive name"), files, options.methodV2);
  } catch (const std::invalid_argument& error) {
    // The writer's messages quote names in Shift_JIS, so they are turned into UTF-8 here. The
    // refusals of ExactShiftJis are runtime_error already and pass this handler untouched.
    throw std::runtime_error(SjisToUtf8(error.what()));
  }
}

}  // namespace

void PackFolder(const std::string& folder, const std::string& archivePath, const CPackFolderOptions& options) {
  WriteOutputFile(archivePath, BuildFolderArchive(folder, archivePath, options));
}

std::vector<std::string> PackGame(const std::string& gameFolder, const std::string& outFolder,
                                  const CPackFolderOptions& options) {
  RequireFolder(gameFolder);
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(gameFolder)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Fixes the order of the returned paths, and which folder is reported first when several would
  // be refused.
  std::sort(folders.begin(), folders.end());
  if (folders.empty()) throw std::runtime_error(gameFolder + " holds no folders to pack");
  if (fs::exists(outFolder) && !fs::is_directory(outFolder)) {
    throw std::runtime_error(outFolder + " is a file; a folder was expected");
  }
  // Every archive is made before any is written, so that a refused file leaves no half-packed game.
  std::vector<std::string> archives;
  std::vector<std::vector<uint8_t>> contents;
  for (const fs::path& folder : folders) {
    // A folder "sc" becomes "sc.dat" in outFolder. The path is pushed first because the next call
    // takes the archive's name from it.
    archives.push_back((fs::path(outFolder) / (folder.filename().string() + ".dat")).string());
    contents.push_back(BuildFolderArchive(folder.string(), archives.back(), options));
  }
  // Made only once all archives are built, so a refusal does not leave a new empty folder. A
  // folder that already exists is accepted.
  fs::create_directories(outFolder);
  for (size_t i = 0; i < archives.size(); ++i) WriteOutputFile(archives[i], contents[i]);
  return archives;
}

}  // namespace kvq
