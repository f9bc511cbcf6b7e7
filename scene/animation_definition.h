#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"

// A parsed animation definition file: named pictures, each with the anchor
// point placed at the node's origin, and named actions that list frames with
// their rate and whether they repeat. Sequence animation nodes play them;
// one cache shares each parsed file between the nodes that show it.
namespace kvq {

struct CAnimationImage {
  CFilePath path;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
};

class CAnimationFrame {
 public:
  static constexpr int kImage = 1;
  static constexpr int kBlank = 2;

  // A blank frame.
  CAnimationFrame() = default;
  CAnimationFrame(const std::string& image, bool flipH, bool flipV)
      : m_kind(kImage), m_image(image), m_flipH(flipH), m_flipV(flipV) {}

  int GetKind() const { return m_kind; }
  const std::string& GetImage() const { return m_image; }
  bool GetFlipH() const { return m_flipH; }
  bool GetFlipV() const { return m_flipV; }

 private:
  int m_kind = kBlank;
  std::string m_image;
  bool m_flipH = false;
  bool m_flipV = false;
};

struct CAnimationAction {
  bool repeat = false;
  double interval = 100.0;  // milliseconds per frame, never 0 (negative ones are read as written)
  std::vector<CAnimationFrame> frames;

  size_t GetFrameCount() const { return frames.size(); }
};

class CAnimationDefinition {
 public:
  // Null when missing.
  const CAnimationAction* FindAction(const std::string& name) const;
  const CAnimationImage* GetImage(const std::string& name) const;
  bool HasAction(const std::string& name) const { return FindAction(name) != nullptr; }

  std::map<std::string, CAnimationImage>& Images() { return m_images; }
  std::map<std::string, CAnimationAction>& Actions() { return m_actions; }

 private:
  std::map<std::string, CAnimationImage> m_images;
  std::map<std::string, CAnimationAction> m_actions;
};

// Parses a definition file from the archives. Every fault in it is fatal: a
// "Sintax Error" box, or a load error for the file or a picture it names.
std::unique_ptr<CAnimationDefinition> LoadAnimationDefinition(const CFilePath& path);
// Parses the text of a file whose pictures lie in the directory.
std::unique_ptr<CAnimationDefinition> ParseAnimationDefinition(const std::string& text, const std::string& directory);

// Shares parsed definitions by path. An entry stays after its last release,
// until Purge, so that a definition used again is not parsed again.
class CAnimationDefinitionCache {
 public:
  CAnimationDefinitionCache() = default;
  CAnimationDefinitionCache(const CAnimationDefinitionCache&) = delete;
  CAnimationDefinitionCache& operator=(const CAnimationDefinitionCache&) = delete;

  // The definition of the file, parsed on the first request; one more reference.
  const CAnimationDefinition& Acquire(const CFilePath& path);
  // One reference less; an unknown path or a count below 0 is an internal error.
  void Release(const CFilePath& path);
  // Deletes the entries nobody holds.
  void Purge();
  // The references of the path, or -1 when it is not cached.
  int GetCount(const CFilePath& path) const;

 private:
  struct Entry {
    int count = 0;
    std::unique_ptr<CAnimationDefinition> definition;
  };
  std::map<std::string, Entry> m_entries;  // by lower-cased full path
};

// The one cache of the process.
CAnimationDefinitionCache& GetAnimationDefinitionCache();

}  // namespace kvq
