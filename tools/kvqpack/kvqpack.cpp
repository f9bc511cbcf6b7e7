#include "tools/kvqpack/kvqpack.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/tokenize_script.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Thrown for a command line the verb cannot take; the usage is printed.
struct CUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string NextValue(const Arguments& args, size_t& i) {
  if (i + 1 >= args.size()) throw CUsageError(args[i] + " needs a value");
  return args[++i];
}

std::set<std::string> SplitExtensions(const std::string& list) {
  std::set<std::string> extensions;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(',', start), list.size());
    std::string extension = list.substr(start, end - start);
    ToLowerPath(extension);
    if (!extension.empty()) extensions.insert(extension);
    start = end + 1;
  }
  return extensions;
}

int ToNumber(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    throw CUsageError("not a number: " + text);
  }
}

// Makes the folder that holds an archive the engine's program folder, and
// returns the engine path of a name inside it.
CFilePath EnginePathIn(const fs::path& folder, const std::string& relativeUtf8) {
  SetSystemBaseDirectory(folder.empty() ? std::string(".") : folder.string());
  SetBaseDirectory(std::string(kBaseRootToken) + "\\");
  std::string sjis = Utf8ToSjis(relativeUtf8);
  ToBackslashes(sjis);
  return CFilePath(sjis);
}

int Pack(const Arguments& args, std::ostream& out, std::ostream&) {
  CPackFolderOptions options;
  Arguments positional;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--version") {
      options.version = static_cast<uint32_t>(ToNumber(NextValue(args, i)));
    } else if (args[i] == "--method") {
      options.methodV2 = static_cast<uint8_t>(ToNumber(NextValue(args, i)));
    } else if (args[i] == "--text-ext") {
      options.textExtensions = SplitExtensions(NextValue(args, i));
    } else if (args[i] == "--store-ext") {
      options.storedExtensions = SplitExtensions(NextValue(args, i));
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw CUsageError("pack takes SRC_DIR and OUT.dat");
  PackFolder(positional[0], positional[1], options);
  out << "packed " << positional[0] << " into " << positional[1] << " (version " << options.version << ")\n";
  return 0;
}

int List(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) throw CUsageError("list takes ARCHIVE");
  const fs::path archive(args[1]);
  const CFilePath path = EnginePathIn(archive.parent_path(), archive.filename().string());
  for (const CPackFormat* format : {&kPackFormatV5, &kPackFormatV2}) {
    std::vector<CPackIndexEntry> entries;
    bool headerAccepted = false;
    const int code = ReadPackIndexFile(*format, path, entries, headerAccepted);
    if (!headerAccepted) continue;
    if (format->version == 5) out << entries.size() << " entries (version 5 keeps no names)\n";
    for (const CPackIndexEntry& entry : entries) {
      if (format->version == 2) out << SjisToUtf8(entry.name) << "\t" << entry.record.size << "\n";
    }
    if (code != 0) err << "the index is damaged (code " << code << ")\n";
    return code == 0 ? 0 : 1;
  }
  err << args[1] << " is not an archive that reads under this name\n";
  return 1;
}

int Extract(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3) throw CUsageError("extract takes ARCHIVE_FOLDER/NAME and OUT");
  const fs::path entry(args[1]);
  const fs::path folder = entry.parent_path();
  const CFilePath path = EnginePathIn(folder.parent_path(), (folder.filename() / entry.filename()).string());
  CFileStream stream;
  const int code = stream.Load(path, false);
  if (code != 0) {
    err << "cannot read " << args[1] << " (code " << code << ")\n";
    return 1;
  }
  std::ofstream file(args[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
  file.close();
  if (!file) {
    err << "cannot write " << args[2] << "\n";
    return 1;
  }
  out << "extracted " << stream.GetSize() << " bytes\n";
  return 0;
}

// The token set replaces a script in its archive, so the source is read as
// pack would store it.
int Tokenize(const Arguments& args, std::ostream& out, std::ostream&) {
  CPackFolderOptions options;
  Arguments positional;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--text-ext") {
      options.textExtensions = SplitExtensions(NextValue(args, i));
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw CUsageError("tokenize takes SRC.txt and OUT.tkn");
  const CPackInputFile source = ReadInputFile(positional[0], options);
  const std::string script(source.bytes.begin(), source.bytes.end());
  std::vector<uint8_t> tokenSet;
  try {
    tokenSet = TokenizeScript(script);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(positional[0] + ": " + error.what());
  }
  WriteOutputFile(positional[1], tokenSet);
  out << "tokenized " << positional[0] << " into " << positional[1] << "\n";
  return 0;
}

struct CVerb {
  const char* name;
  const char* usage;
  int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
};

// One row per verb.
const CVerb kVerbs[] = {
    {"pack", "pack [--version 5|2] [--method N] [--text-ext txt,def,...] [--store-ext png,ogg,wav,...] SRC_DIR OUT.dat",
     Pack},
    {"list", "list ARCHIVE", List},
    {"extract", "extract ARCHIVE_FOLDER/NAME OUT", Extract},
    {"tokenize", "tokenize [--text-ext txt,def,...] SRC.txt OUT.tkn", Tokenize},
};

int PrintUsage(std::ostream& err) {
  err << "usage:\n";
  for (const CVerb& verb : kVerbs) err << "  kvqpack " << verb.usage << "\n";
  return 2;
}

}  // namespace

int RunKvqpack(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return PrintUsage(err);
  for (const CVerb& verb : kVerbs) {
    if (args[0] != verb.name) continue;
    try {
      return verb.run(args, out, err);
    } catch (const CUsageError& error) {
      err << "kvqpack: " << error.what() << "\n";
      return PrintUsage(err);
    } catch (const std::exception& error) {
      err << "kvqpack: " << error.what() << "\n";
      return 1;
    }
  }
  err << "kvqpack: unknown verb " << args[0] << "\n";
  return PrintUsage(err);
}

}  // namespace kvq
