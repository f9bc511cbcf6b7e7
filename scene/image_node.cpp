/*
 * Shows a picture that is either borrowed from the shared cache or owned by the node, with
 * m_fromCache telling which. ResolvePath runs once, from LoadResources or from the first Start,
 * and either acquires the cached picture or unfolds a layered file into child nodes. Suspend gives
 * a cached picture back, and Resume or GetPicture acquires it again; the stored width and height
 * stay valid in between. SetPicture and CreatePicture replace whatever was there with an owned
 * picture.
 */
#include "scene/image_node.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "graphics/blend_mode.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "graphics/psx_image_reader.h"
#include "platform/sjis_utf8.h"
#include "scene/node_constants.h"

namespace kvq {
namespace {

constexpr int kImageNodeFile = 20058;
constexpr int kStartEmptyPathLine = 74;
constexpr int kStartLoadLine = 110;
constexpr int kResumeLoadLine = 210;
constexpr int kReacquireLine = 256;
constexpr int kLoadEmptyPathLine = 280;
constexpr int kLoadLine = 308;
constexpr int kCreateLine = 337;
constexpr int kLayerWithoutPixelsLine = 498;

bool IsLayered(const CFilePath& path) {
  std::string extension = path.GetFileExtension();
  // Folds only A to Z, so "PSX" and "Psx" match too, whatever the locale.
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == "psx";
}

}  // namespace

CImageNode::CImageNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling)
    : CPictureNode(x, y, z, blend, sampling), m_path(path) {}

// m_picture, m_fromCache and m_loaded start from their defaults, so the copy resolves the path
// itself and two nodes never release or delete the same hold on a picture.
CImageNode::CImageNode(const CImageNode& other)
    : CPictureNode(other), m_path(other.m_path) {}

void CImageNode::ShowPictureLoadError(int line) const {
  // The scope must outlive the if, since it has to be in force while the box below is shown.
  std::optional<CErrorPlaceScope> place;
  if (GetMadeAt()) place.emplace(*GetMadeAt());
  ShowLoadError(kImageNodeFile, line, 0);
}

CImageNode::~CImageNode() { ReleasePicture(); }

std::unique_ptr<CNodeBase> CImageNode::Clone() const { return std::make_unique<CImageNode>(*this); }

bool CImageNode::ResolvePath(int emptyPathLine, int loadErrorLine) {
  // Set before anything can fail, so a later Start does not resolve the path a second time.
  m_loaded = true;
  if (m_path.GetRawPath().empty()) {
    RaiseMadeLineError(kImageNodeFile, emptyPathLine,
                       "the node " + QuoteForDetail(CNodeBase::GetPath()) + " has no picture to show: its image is empty");
  }
  if (IsLayered(m_path)) {
    m_width = m_height = 0;
    BuildLayerTree();
    return true;
  }
  m_fromCache = true;
  m_picture = GetImageCache().Acquire(m_path, true, kNodeCachePriority);
  if (!m_picture) {
    ShowPictureLoadError(loadErrorLine);
    // An ignored failure leaves an empty node that does not read the file again every frame.
    m_fromCache = false;
    m_width = m_height = 0;
    return false;
  }
  m_width = m_picture->GetWidth();
  m_height = m_picture->GetHeight();
  return true;
}

int CImageNode::LoadResources() { return ResolvePath(kLoadEmptyPathLine, kLoadLine) ? 0 : 1; }

void CImageNode::Start() {
  if (!m_loaded) ResolvePath(kStartEmptyPathLine, kStartLoadLine);
  CNode::Start();
}

const CImage32* CImageNode::GetPicture() const {
  // A null picture with m_fromCache set means that Suspend released it. Owned, layered and failed
  // nodes have the flag cleared and simply return what they hold.
  if (!m_picture && m_fromCache) {
    m_picture = GetImageCache().Acquire(m_path, true, kNodeCachePriority);
    if (!m_picture) ShowPictureLoadError(kReacquireLine);
  }
  return m_picture;
}

void CImageNode::Suspend() {
  // Only a cached picture is let go, because it can be read again from its path; an owned one
  // exists nowhere else and stays.
  if (!IsSuspended() && m_fromCache && m_picture) {
    GetImageCache().ReleaseImage(m_picture);
    m_picture = nullptr;
  }
  CPictureNode::Suspend();
}

void CImageNode::Resume() {
  // GetPicture may have taken the picture back during the suspension; the null test keeps that to
  // one Acquire for one ReleaseImage. On a failed load the base Resume is not reached.
  if (IsSuspended() && m_fromCache && !m_picture) {
    m_picture = GetImageCache().Acquire(m_path, true, kNodeCachePriority);
    if (!m_picture) {
      ShowPictureLoadError(kResumeLoadLine);
      return;
    }
  }
  CPictureNode::Resume();
}

void CImageNode::SetPicture(std::unique_ptr<CImage32> picture) {
  // Must come before the new values are stored: it releases the old picture according to the old
  // m_fromCache. Being virtual, it also runs a derived class's cleanup.
  Finalize();
  m_width = picture ? picture->GetWidth() : 0;
  m_height = picture ? picture->GetHeight() : 0;
  m_fromCache = false;
  m_loaded = true;
  m_picture = picture.release();
  // Goes straight to CNode::Start, as there is no path to resolve; m_loaded also keeps a later
  // Start from trying.
  CNode::Start();
}

void CImageNode::CreatePicture(int32_t width, int32_t height) {
  Finalize();
  m_fromCache = false;
  m_loaded = true;
  m_width = width;
  m_height = height;
  m_picture = MakePicture(width, height).release();
  CNode::Start();
}

std::unique_ptr<CImage32> CImageNode::MakePicture(int32_t width, int32_t height) {
  auto picture = std::make_unique<CImage32>();
  if (picture->Create(width, height) != CImage32::kCreateOk) {
    RaiseFatalError(kImageNodeFile, kCreateLine, 0, "Graphic Error",
                    Utf8ToSjis("グラフィックス処理中に不正な処理を行いました"));
  }
  return picture;
}

// m_fromCache decides between handing back and deleting, so it is reset only afterwards. A second
// call finds null and does nothing, which lets the destructor follow Finalize.
void CImageNode::ReleasePicture() {
  if (m_picture) {
    if (m_fromCache) {
      GetImageCache().ReleaseImage(m_picture);
    } else {
      delete m_picture;
    }
  }
  m_picture = nullptr;
  m_fromCache = false;
}

void CImageNode::Finalize() {
  ReleasePicture();
  CPictureNode::Finalize();
}

void CImageNode::AddPixelLayer(const std::string& path, int z, CPsxLayer& layer) {
  if (!layer.picture) RaiseFatalInternalError(kImageNodeFile, kLayerWithoutPixelsLine);
  // The empty path is never resolved, because CreatePicture marks the node as loaded and starts
  // it. The layer's left and top serve directly as its position at any depth, since the groups all
  // sit at 0, 0.
  auto node = std::make_unique<CImageNode>(layer.rect.left, layer.rect.top, z, CFilePath(), kBlendNormal, false);
  CImageNode& added = *node;
  AddChild(path, std::move(node));
  added.CreatePicture(layer.rect.right - layer.rect.left, layer.rect.bottom - layer.rect.top);
  if (CImage32* own = added.GetOwnPicture()) {
    BlitCopy(*own, 0, 0, *layer.picture, nullptr, nullptr);
    if (layer.picture->HasAlpha()) own->SetHasAlpha(true);
  }
  if (layer.visible) added.SetVisible(true, false);
  // The layer's opacity of 0 to 255 becomes 0 to 1: 255 gives 1.0 and 51 gives 0.2.
  added.SetAlpha(layer.opacity / 255.0);
  // A file may hold any value here; one that names no mode draws as Normal instead of failing at every frame.
  const bool known = layer.value >= kBlendNormal && layer.value <= static_cast<uint32_t>(kBlendModeCount);
  added.SetBlend(known ? static_cast<int>(layer.value) : kBlendNormal);
}

void CImageNode::BuildLayerTree() {
  CPsxImageReader reader;
  if (reader.Load(m_path) != CPsxImageReader::kLoadOk) return;
  std::string prefix;
  std::vector<std::string> groups;
  // Walks from the last layer to the first, meeting a group's start before its contents, so the
  // parent node exists when a path such as "A/B" is added. The index doubles as the z order.
  for (int i = reader.GetLayerCount() - 1; i >= 0; --i) {
    CPsxLayer& layer = *reader.GetLayer(i);
    switch (layer.kind) {
      case CPsxLayer::kPixels:
        AddPixelLayer(prefix + layer.name, i, layer);
        break;
      case CPsxLayer::kGroupStart: {
        groups.push_back(layer.name);
        prefix += layer.name;
        auto group = std::make_unique<CNode>(0.0, 0.0, i);
        CNode& added = *group;
        AddChild(prefix, std::move(group));
        added.Start();
        if (layer.visible) added.SetVisible(true, false);
        added.SetAlpha(layer.opacity / 255.0);
        prefix += "/";
        break;
      }
      case CPsxLayer::kGroupEnd:
        // Drops the innermost group and rebuilds the prefix from the rest: with A and B open,
        // "A/B/" becomes "A/". An end without a start leaves the prefix empty.
        if (!groups.empty()) groups.pop_back();
        prefix.clear();
        for (const std::string& name : groups) prefix += name + "/";
        break;
      default:
        break;
    }
  }
}

}  // namespace kvq
