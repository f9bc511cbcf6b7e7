#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"

namespace kvq {

class CReplacingFile;

// Every read of game data. A data file is named as if it lay loose in a
// folder beside the program; it is found loose (when the caller allows it) or
// as an entry of the folder's archive (version 5 first, then 2). Whole reads
// load a block with a zero byte after it; streamed reads seek and tell inside
// the entry. Opened with "w", a plain file is written beside its target and
// renamed over it on Close, unless a write failed: then Close throws the
// half-written file away and the target stays as it was.
class CFileStream {
 public:
  // Where the data came from.
  enum Mode : uint32_t { kLoose = 0, kArchiveV2 = 2, kArchiveV5 = 5 };

  CFileStream();
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;
  virtual ~CFileStream();

  // 0, or EOF when the file could not be finished (for a written file: a
  // write, the flush or the rename failed, and the target is unchanged).
  int Close();
  uint32_t GetMode() const { return m_mode; }

  // 0, or the version-2 reader's code + 1000.
  int Load(const CFilePath& path, bool allowLoose);
  const uint8_t* GetData() const { return m_block.get(); }
  uint32_t GetSize() const { return m_size; }
  uint32_t ReadMemory(void* destination, uint32_t count);
  // The read position stays inside the block: a seek beyond either end stops there.
  int SeekMemory(int32_t offset, int origin);
  const uint8_t* GetReadPointer() const { return m_block.get() + m_readOffset; }
  void SetReadPointer(const uint8_t* pointer);

  // Reading: 0, or the version-2 reader's code + 1000. Writing ("w" or "a" in
  // the mode): 0, or 1 when the file cannot be opened.
  int Open(const CFilePath& path, const std::string& mode, bool allowLoose);
  uint32_t Read(void* destination, uint32_t count);
  int Seek(int32_t offset, int origin);
  int32_t Tell() const;
  // A caller's 1025-byte keystream buffer (byte 0 zero before an entry's first read); never freed here.
  void AttachDescrambleBuffer(void* buffer);
  // 0; 100 with no file open; 2 when the write fails, and for every write
  // after a failed one. A file opened without "b" is a text file: its line
  // breaks are written as CR LF.
  int WriteText(const std::string& text);

 private:
  int OpenForWriting(const std::string& mode);
  int OpenForReading(bool allowLoose);
  int LoadBlock(bool allowLoose);
  void ReleaseKeystreamBuffer();

  CFilePath m_path;
  uint32_t m_size = 0;
  uint32_t m_mode = kLoose;
  CFileBlock m_block;
  uint32_t m_readOffset = 0;
  FILE* m_file = nullptr;
  std::unique_ptr<CReplacingFile> m_replacing;  // the file being written, until Close renames it
  bool m_writeFailed = false;                    // a write failed since Open: Close must not rename
  bool m_textMode = false;
  uint32_t m_base = 0;
  bool m_scrambled = false;
  bool m_bufferAttached = false;
  std::unique_ptr<uint8_t[]> m_ownKeystream;
  uint8_t* m_keystream = nullptr;  // the own buffer or the attached one
};

// The settings tool reads loose files only: with this set, a read that allows
// loose files answers the loose reader's code + 1000 when it fails, and one
// that does not allow them answers 1000 at once.
void SetLooseFilesOnly(bool looseOnly);

int ReadLooseFile(const CFilePath& path, CFileBlock& block, uint32_t& size);
int OpenLooseFileStream(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size);
int ReadWholeFile(const CFilePath& path, std::vector<uint8_t>& bytes, bool allowLoose);
// Writes beside the file and renames over it, so a failure leaves the old file whole.
// 0; 1 cannot open (save-error box); 2 write failed (save-error box); 3 close or rename failed.
int WriteWholeFile(const CFilePath& path, const void* bytes, uint32_t count);
bool FileExists(const CFilePath& path);
bool ArchiveEntryExists(const CFilePath& path);
uint32_t CheckArchiveEntry(const CFilePath& path);
int RemoveFile(const CFilePath& path);
int EnsureDirectory(const CFilePath& path);

// What a game maker reads of a data file that could not be read (UTF-8): the file named from
// the game's folder in its case, and where it was looked for, the archive of its folder (and a
// loose file where allowed).
std::string DescribeUnreadFile(const CFilePath& path, bool allowLoose);
// Why no archive can hold the file, for a file at the top of the game's folder, in a folder
// within a folder or outside the game's folder ("" for a file of a folder at the top, which
// is an archive of its own).
std::string DescribeArchivelessPlace(const CFilePath& path);

}  // namespace kvq
