/*
 * Runs a command-line tool that packs folders into archives, lists and extracts them, and turns
 * scripts into token sets. RunKvqpack finds the verb in kVerbs and calls its function, which binds
 * option names to local variables and lets Positionals fill them before any work starts. Failures
 * travel as exceptions: a CUsageError ends in the usage text and exit code 2, any other
 * std::exception in a message and exit code 1. List and ExtractAll also return 1 when they finish
 * but found damage or entries without a name.
 */
#include "tools/kvqpack/kvqpack.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "tools/kvqpack/archive_file.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/tokenize_script.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Thrown for a command line the verb cannot take; the usage is printed.
struct CUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A verb's options: each name with what its value sets (flags take none).
struct COption {
  // When false, set is called with an empty string and the next argument is parsed on its own.
  bool takesValue;
  std::function<void(const std::string&)> set;
};
using Options = std::map<std::string, COption>;

// The positional arguments after the verb. An argument that starts with "-"
// and is no option of the verb is refused, so that a mistyped option is
// never taken for a path to write.
Arguments Positionals(const Arguments& args, const Options& options, size_t expected, const char* what) {
  Arguments positional;
  // The verb itself is at index 0, so parsing starts at 1.
  for (size_t i = 1; i < args.size(); ++i) {
    // The test for an empty argument comes first to keep [0] off an empty string; such an argument
    // counts as positional. A lone "-" is looked up as an option.
    if (args[i].empty() || args[i][0] != '-') {
      positional.push_back(args[i]);
      continue;
    }
    const auto option = options.find(args[i]);
    if (option == options.end()) throw CUsageError(args[0] + " has no option " + args[i]);
    if (!option->second.takesValue) {
      option->second.set("");
    } else if (i + 1 >= args.size()) {
      throw CUsageError(args[i] + " needs a value");
    } else {
      // The next argument becomes the value even if it starts with "-", and ++i keeps the loop
      // from reading it again. A repeated option keeps its last value.
      option->second.set(args[++i]);
    }
  }
  if (positional.size() != expected) throw CUsageError(args[0] + " takes " + what);
  return positional;
}

// Gives the lower-case extensions without empty pieces or duplicates: "TXT,,def,txt" becomes def
// and txt.
std::set<std::string> SplitExtensions(const std::string& list) {
  std::set<std::string> extensions;
  size_t start = 0;
  while (start <= list.size()) {
    // For the last piece find returns npos, which min cuts to the list's length; start then
    // becomes length + 1 and the loop ends.
    const size_t end = std::min(list.find(',', start), list.size());
    std::string extension = list.substr(start, end - start);
    ToLowerPath(extension);
    if (!extension.empty()) extensions.insert(extension);
    start = end + 1;
  }
  return extensions;
}

// The whole text must be a number: for "5x" stoi reads one character of two, so it is refused.
// Text without digits or out of int's range makes stoi throw, and that too ends in the CUsageError
// below.
int ToNumber(const std::string& text) {
  try {
    size_t used = 0;
    const int number = std::stoi(text, &used);
    if (used == text.size()) return number;
  } catch (const std::exception&) {
  }
  throw CUsageError("not a number: " + text);
}

// The setter refers to the caller's options object, not to a copy, so that object must outlive the
// map. A list that is given replaces the earlier set instead of adding to it.
Options TextOptions(CPackFolderOptions& options) {
  return {{"--text-ext", {true, [&](const std::string& v) { options.textExtensions = SplitExtensions(v); }}}};
}

Options PackOptions(CPackFolderOptions& options) {
  Options all = TextOptions(options);
  all["--version"] = {true, [&](const std::string& v) { options.version = static_cast<uint32_t>(ToNumber(v)); }};
  all["--method"] = {true, [&](const std::string& v) { options.methodV2 = static_cast<uint8_t>(ToNumber(v)); }};
  all["--store-ext"] = {true, [&](const std::string& v) { options.storedExtensions = SplitExtensions(v); }};
  return all;
}

int Pack(const Arguments& args, std::ostream& out, std::ostream&) {
  CPackFolderOptions options;
  // Parsing must come before PackFolder, because it is what fills options; values not given keep
  // their defaults.
  const Arguments paths = Positionals(args, PackOptions(options), 2, "SRC_DIR and OUT.dat");
  PackFolder(paths[0], paths[1], options);
  out << "packed " << paths[0] << " into " << paths[1] << " (version " << options.version << ")\n";
  return 0;
}

int PackGameVerb(const Arguments& args, std::ostream& out, std::ostream&) {
  CPackFolderOptions options;
  const Arguments paths = Positionals(args, PackOptions(options), 2, "SRC_DIR and OUT_DIR");
  // PackGame is called once, as the loop's range, so if it throws, no "packed" line appears.
  for (const std::string& archive : PackGame(paths[0], paths[1], options)) out << "packed " << archive << "\n";
  return 0;
}

int List(const Arguments& args, std::ostream& out, std::ostream& err) {
  const Arguments paths = Positionals(args, {}, 1, "ARCHIVE");
  const CArchiveIndex index = ReadArchiveIndex(paths[0]);
  if (index.format->version == 5) out << index.entries.size() << " entries (version 5 keeps no names)\n";
  for (const CPackIndexEntry& entry : index.entries) {
    if (index.format->version == 2) out << SjisToUtf8(entry.name) << "\t" << entry.record.size << "\n";
  }
  // Damage does not stop the listing: the entries are already on out, and both checks below run,
  // so one archive can report a cut index as well as unsound entries.
  int code = 0;
  if (!index.complete) {
    err << "kvqpack: " << paths[0] << " is damaged: the file ends inside its index\n";
    code = 1;
  }
  for (const CPackIndexEntry* entry : UnsoundEntries(index)) {
    // A version 5 entry has no name to show, so its key identifies it.
    const std::string name = index.format->version == 2 ? SjisToUtf8(entry->name) : "with digest " + entry->key;
    err << "kvqpack: " << paths[0] << " is damaged: the data of the entry " << name
        << " does not lie inside the file or cannot give its size\n";
    code = 1;
  }
  return code;
}

int Extract(const Arguments& args, std::ostream& out, std::ostream&) {
  const Arguments paths = Positionals(args, {}, 2, "ARCHIVE_FOLDER/NAME and OUT");
  const fs::path entry(paths[0]);
  // The last path component is the entry and the rest names the archive: data/effect/snow.bmp
  // reads snow.bmp from data/effect.dat. Without a folder there is no archive to look for.
  if (entry.parent_path().empty()) throw CUsageError("extract takes ARCHIVE_FOLDER/NAME: the folder is missing");
  const CArchiveIndex index = ReadArchiveIndex(FindFolderArchive(entry.parent_path().string()));
  const std::vector<uint8_t> bytes = ReadArchiveEntry(index, Utf8ToSjis(entry.filename().string()));
  WriteOutputFile(paths[1], bytes);
  out << "extracted " << bytes.size() << " bytes\n";
  return 0;
}

// An entry name read from an archive may not leave the output folder.
std::string SafeFileName(const std::string& sjisName) {
  // The check works on the UTF-8 text because the second byte of a Shift_JIS character can equal a
  // backslash, which would refuse good names.
  const std::string name = SjisToUtf8(sjisName);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    throw std::runtime_error("an entry is named \"" + name + "\", which is no file name");
  return name;
}

// The Shift_JIS names listed in a UTF-8 file, one per line, by their version-5 key.
std::map<std::string, std::string> NamesByKey(const std::string& namesFile) {
  RequireFile(namesFile);
  // Binary mode leaves line ends as they are, so the carriage return of a CRLF line is removed by
  // hand below.
  std::ifstream in(namesFile, std::ios::binary);
  std::map<std::string, std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string sjis = Utf8ToSjis(line);
    std::string lower = sjis;
    ToLowerPath(lower);
    // The key comes from the lower-case name, while the value keeps the spelling of the list,
    // which then names the output file. If two lines give the same key, emplace keeps the first.
    names.emplace(PackKeyV5(lower), sjis);
  }
  // The loop ends on a read error just as at the end of the file; bad() tells them apart.
  if (in.bad()) throw std::runtime_error("cannot read " + namesFile);
  return names;
}

int ExtractAll(const Arguments& args, std::ostream& out, std::ostream& err) {
  CPackFolderOptions options;
  std::string namesFile;
  bool toUtf8 = false;
  Options all = TextOptions(options);
  all["--names"] = {true, [&](const std::string& v) { namesFile = v; }};
  all["--to-utf8"] = {false, [&](const std::string&) { toUtf8 = true; }};
  const Arguments paths = Positionals(args, all, 2, "ARCHIVE and OUT_DIR");
  const CArchiveIndex index = ReadArchiveIndex(paths[0]);
  const bool v5 = index.format->version == 5;
  if (v5 && namesFile.empty()) {
    throw std::runtime_error(paths[0] + " is of version 5, which keeps only digests of the names: "
                             "give the names with --names FILE");
  }
  // A version 2 archive supplies its own names, so a list given for one is read but decides
  // nothing.
  const std::map<std::string, std::string> names =
      namesFile.empty() ? std::map<std::string, std::string>{} : NamesByKey(namesFile);
  // The checks up to here come before the folder is made, so a refused command leaves no new
  // folder behind.
  if (fs::exists(paths[1]) && !fs::is_directory(paths[1]))
    throw std::runtime_error(paths[1] + " is a file; a folder was expected");
  fs::create_directories(paths[1]);
  std::set<std::string> done;
  size_t unnamed = 0;
  for (const CPackIndexEntry& entry : index.entries) {
    if (!done.insert(entry.key).second) continue;  // a later record of the same name replaced this one
    const auto listed = names.find(entry.key);
    if (v5 && listed == names.end()) {
      ++unnamed;
      continue;
    }
    const std::string sjisName = v5 ? listed->second : entry.name;
    // A refused name throws and ends the whole run; files written before it stay.
    const std::string fileName = SafeFileName(sjisName);
    // The bytes are looked up by name, not taken from this entry's record.
    std::vector<uint8_t> bytes = ReadArchiveEntry(index, sjisName);
    if (toUtf8 && IsTextFile(fileName, options)) {
      const std::string text = TextToUtf8(std::string(bytes.begin(), bytes.end()), fileName);
      bytes.assign(text.begin(), text.end());
    }
    WriteOutputFile((fs::path(paths[1]) / fileName).string(), bytes);
  }
  // The set holds each distinct key, named or not, so the unnamed ones are taken off: 10 keys with
  // 3 unnamed report 7.
  out << "extracted " << done.size() - unnamed << " entries into " << paths[1] << "\n";
  if (unnamed == 0) return 0;
  err << "kvqpack: " << unnamed << " entries of " << paths[0] << " have no name in " << namesFile
      << " and were not extracted\n";
  return 1;
}

// The token set replaces a script in its archive, so the source is read as
// pack would store it.
int Tokenize(const Arguments& args, std::ostream& out, std::ostream&) {
  CPackFolderOptions options;
  const Arguments paths = Positionals(args, TextOptions(options), 2, "SRC.txt and OUT.tkn");
  const CPackInputFile source = ReadInputFile(paths[0], options);
  const std::string script(source.bytes.begin(), source.bytes.end());
  std::vector<uint8_t> tokenSet;
  // The error is caught just to put the source's path in front of its message. As the output is
  // written after this block, a script that fails leaves OUT.tkn untouched.
  try {
    tokenSet = TokenizeScript(script);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(paths[0] + ": " + error.what());
  }
  WriteOutputFile(paths[1], tokenSet);
  out << "tokenized " << paths[0] << " into " << paths[1] << "\n";
  return 0;
}

// The function in run gets the full argument list with the verb still in front, as Positionals
// expects.
struct CVerb {
  const char* name;
  const char* usage;
  int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
};

// One row per verb.
const CVerb kVerbs[] = {
    {"pack", "pack [--version 5|2] [--method N] [--text-ext txt,def,...] [--store-ext png,ogg,wav,...] SRC_DIR OUT.dat",
     Pack},
    {"pack-game", "pack-game [the options of pack] GAME_DIR OUT_DIR  (each folder of the game into OUT_DIR/NAME.dat)",
     PackGameVerb},
    {"list", "list ARCHIVE", List},
    {"extract", "extract ARCHIVE_FOLDER/NAME OUT", Extract},
    {"extract-all", "extract-all [--names FILE] [--to-utf8] [--text-ext txt,def,...] ARCHIVE OUT_DIR", ExtractAll},
    {"tokenize", "tokenize [--text-ext txt,def,...] SRC.txt OUT.tkn", Tokenize},
};

// The lines come from kVerbs, so a new row there shows up in the usage by itself.
void WriteUsage(std::ostream& stream) {
  stream << "usage:\n";
  for (const CVerb& verb : kVerbs) stream << "  kvqpack " << verb.usage << "\n";
  stream << "  kvqpack --help\n";
}

int PrintUsage(std::ostream& err) {
  WriteUsage(err);
  return 2;
}

// Every argument is looked at, so "pack --help" asks for help too, even where --help stands in the
// place of an option's value.
bool AsksForHelp(const Arguments& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int RunKvqpack(const Arguments& args, std::ostream& out, std::ostream& err) {
  // Help that was asked for goes to out with exit code 0; the usage after a mistake goes to err
  // with 2.
  if (AsksForHelp(args)) {
    WriteUsage(out);
    return 0;
  }
  if (args.empty()) return PrintUsage(err);
  for (const CVerb& verb : kVerbs) {
    if (args[0] != verb.name) continue;
    // CUsageError must be caught first: it derives from std::exception, whose handler would
    // otherwise take it and leave out the usage.
    try {
      return verb.run(args, out, err);
    } catch (const CUsageError& error) {
      err << "kvqpack: " << error.what() << "\n";
      return PrintUsage(err);
    } catch (const std::exception& error) {
      PrintToolFailure("kvqpack", error.what(), err);
      return 1;
    }
  }
  // Reached when no row matched, since a matching verb returns from inside the loop.
  err << "kvqpack: unknown verb " << args[0] << "\n";
  return PrintUsage(err);
}

}  // namespace kvq
