// Whole-entry reads from an archive against the same bytes from a plain file,
// and LzssDecode against zlib's inflate of the same data.
// Each archive benchmark points the base directory at its own folder before
// timing, so the benchmarks may run in any order
// (--benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/file_stream.h"
#include "foundation/pack_archive.h"
#include "foundation/lzss.h"
#include "platform/system_path.h"
#include "tools/kvqpack/lzss_encoder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

// Text-like data: words from a small vocabulary, as scripts and definition files are.
Bytes Compressible(size_t size) {
  // UTF-8 brackets and CRLF pairs sit among the ASCII words, so the data holds bytes above 127 as
  // well. The draw below takes random() % 15, so the divisor must equal the number of words here.
  static const char* const kWords[] = {"Create", "Image", "name", "x=", "y=", "alpha", "Wait", "200", "bg\\title.png",
                                       "\r\n", "Text", "「", "」", "Move", "time=500"};
  // The fixed seed gives the same bytes for the same size in every run, so the LZSS and zlib
  // benchmarks compress identical text.
  std::mt19937 random(11);
  Bytes bytes;
  while (bytes.size() < size) {
    const std::string word = std::string(kWords[random() % 15]) + " ";
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  // The last word may run past the target, so the tail is cut: for size 4096 the loop can stop a
  // few bytes over, and the result is still exactly 4096.
  bytes.resize(size);
  return bytes;
}

Bytes Incompressible(size_t size) {
  // One draw per byte, of which the cast keeps the low 8 bits. The seed is fixed here too, so
  // repeated runs read the same data.
  std::mt19937 random(12);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A folder with bench.dat (version 5) holding one entry per size, and the same bytes as plain files.
class CBenchFolder {
 public:
  CBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvq-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern has to be a writable string and holds the
    // real folder name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern + "/";
    std::vector<CPackInputFile> files;
    // Every size passed to Arg for the four read benchmarks must be in this list; another size
    // would name an entry and a file that do not exist.
    for (const size_t size : {4096u, 65536u, 1048576u}) {
      for (const bool compressible : {false, true}) {
        const std::string name = Name(size, compressible);
        files.push_back({name, compressible ? Compressible(size) : Incompressible(size)});
        // The plain copy lies directly in the folder, not in a bench subfolder, so the path
        // bench\4096.bin used by ArchiveRead matches no loose file written here.
        Write(m_path + name, files.back().bytes);
      }
    }
    Write(m_path + "bench.dat", BuildPackArchive(kPackFormatV5, "bench.dat", files));
  }
  ~CBenchFolder() { std::filesystem::remove_all(m_path); }

  // Makes this folder the game folder, with no archive index loaded.
  void Enter() const {
    SetSystemBaseDirectory(m_path);
    SetBaseDirectory(std::string(kBaseRootToken) + "\\");
    ClearPackIndexCaches();
  }

  // The writer and both readers build names here, so they agree: 4096 with true gives 4096.txt,
  // with false 4096.bin.
  static std::string Name(size_t size, bool compressible) {
    return std::to_string(size) + (compressible ? ".txt" : ".bin");
  }
  const std::string& Path() const { return m_path; }

 private:
  static void Write(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of this statement, so the data is flushed before a
    // benchmark opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::string m_path;
};

// Built on the first call and shared by all the read benchmarks, so the files are generated once,
// outside the timed loops. The folder is removed when the static is destroyed at program exit.
const CBenchFolder& Folder() {
  static const CBenchFolder folder;
  return folder;
}

// The index is loaded by one read before timing, as a running game has it.
void ArchiveRead(benchmark::State& state, bool compressible) {
  Folder().Enter();
  const size_t size = static_cast<size_t>(state.range(0));
  const CFilePath path("bench\\" + CBenchFolder::Name(size, compressible));
  CFileStream stream;
  if (stream.Load(path, false) != 0) state.SkipWithError("load failed");
  for (auto _ : state) {
    if (stream.Load(path, false) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(stream.GetData());
  }
  // Counts the unpacked size for both kinds of entry, so the rates compare directly with those of
  // PlainFileRead.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Opens the file by its full system path, so it does not depend on the base directory and needs no
// Enter.
void PlainFileRead(benchmark::State& state, bool compressible) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string path = Folder().Path() + CBenchFolder::Name(size, compressible);
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    // Allocated and zeroed in each pass, so the time includes the buffer as well as open, read and
    // close.
    Bytes bytes(size + 1);
    if (file == nullptr || std::fread(bytes.data(), 1, size, file) != size) state.SkipWithError("read failed");
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Kvq_ArchiveReadStored(benchmark::State& state) { ArchiveRead(state, false); }
void BM_Ref_ArchiveReadStored(benchmark::State& state) { PlainFileRead(state, false); }
void BM_Kvq_ArchiveReadCompressed(benchmark::State& state) { ArchiveRead(state, true); }
// The .txt file on disk is not compressed, so this is the cost of reading the full text with no
// decoding.
void BM_Ref_ArchiveReadCompressed(benchmark::State& state) { PlainFileRead(state, true); }
BENCHMARK(BM_Kvq_ArchiveReadStored)->Arg(4096)->Arg(65536)->Arg(1048576);
BENCHMARK(BM_Ref_ArchiveReadStored)->Arg(4096)->Arg(65536)->Arg(1048576);
BENCHMARK(BM_Kvq_ArchiveReadCompressed)->Arg(4096)->Arg(65536)->Arg(1048576);
BENCHMARK(BM_Ref_ArchiveReadCompressed)->Arg(4096)->Arg(65536)->Arg(1048576);

void BM_Kvq_LzssDecode(benchmark::State& state) {
  const Bytes plain = Compressible(static_cast<size_t>(state.range(0)));
  // Encoding happens once, before the loop; only decoding into the preallocated buffer is timed.
  const Bytes packed = LzssEncode(plain.data(), plain.size());
  Bytes out(plain.size());
  for (auto _ : state) {
    LzssDecode(packed.data(), static_cast<uint32_t>(packed.size()), out.data(), static_cast<uint32_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
  // Packed size over plain size, so smaller is better: 65536 bytes packed into 16384 would show
  // 0.25.
  state.counters["ratio"] = static_cast<double>(packed.size()) / plain.size();
}

void BM_Ref_LzssDecode(benchmark::State& state) {
  const Bytes plain = Compressible(static_cast<size_t>(state.range(0)));
  // compressBound gives the worst-case length for the buffer; compress2 then overwrites packedSize
  // with the real one. From there on packedSize, not packed.size(), is the length of the data.
  uLongf packedSize = compressBound(plain.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, plain.data(), plain.size(), 9);
  Bytes out(plain.size());
  for (auto _ : state) {
    // uncompress reads this as the room in out and overwrites it with the length written, so it is
    // set again in each pass.
    uLongf outSize = out.size();
    uncompress(out.data(), &outSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
  state.counters["ratio"] = static_cast<double>(packedSize) / plain.size();
}
// These sizes are independent of the folder's list, as both decoders make their own data in
// memory.
BENCHMARK(BM_Kvq_LzssDecode)->Arg(65536)->Arg(1048576);
BENCHMARK(BM_Ref_LzssDecode)->Arg(65536)->Arg(1048576);

}  // namespace
}  // namespace kvq
