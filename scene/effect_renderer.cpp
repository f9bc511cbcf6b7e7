/*
 * Maps effect names to kinds and kinds to renderer objects, and gives the renderers shared help
 * with clipping and picture loading. One table serves the lookup, the list of names and the text
 * for an unknown name, so these agree with each other. The factory is a separate switch: a new
 * effect needs an entry in both, or its name is recognised but yields no renderer.
 */
#include "scene/effect_renderer.h"

#include <utility>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/nearest_word.h"
#include "graphics/image32.h"
#include "platform/sjis_utf8.h"
#include "scene/particle_effects.h"
#include "scene/screen_effects.h"
#include "scene/weather_effects.h"

namespace kvq {

namespace {

// The order here is the order EffectNames returns; the lookup does not depend on it as long as the
// names differ.
constexpr std::pair<const char*, EffectKind> kEffectNames[] = {
    {"Snow", kEffectSnow},
    {"SlowSnow", kEffectSlowSnow},
    {"Rain", kEffectRain},
    {"LookUpRain", kEffectLookUpRain},
    {"Bubble", kEffectBubble},
    {"Fall", kEffectFall},
    {"FloatBubble", kEffectFloatBubble},
    {"SwarmBubble", kEffectSwarmBubble},
    {"Landscape", kEffectLandscape},
    {"Tunnel", kEffectTunnel},
    {"Sphere", kEffectSphere},
    {"TVRaster", kEffectTVRaster},
    {"Posterization", kEffectPosterization},
    {"Negative", kEffectNegative},
    {"Monochrome", kEffectMonochrome},
    {"LightNoise", kEffectLightNoise},
    {"DarkNoise", kEffectDarkNoise},
};

}  // namespace

EffectKind EffectKindFromName(const std::string& name) {
  // An empty name gets a kind of its own, apart from a misspelt one, though the factory makes no
  // renderer for either.
  if (name.empty()) return kEffectNoName;
  for (const auto& [effectName, kind] : kEffectNames) {
    if (name == effectName) return kind;
  }
  return kEffectUnknown;
}

std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (const auto& entry : kEffectNames) names.emplace_back(entry.first);
  return names;
}

std::string DescribeUnknownEffect(const std::string& name) {
  const std::vector<std::string> names = EffectNames();
  // The count comes from the table, 17 at present, and follows it when entries are added; the
  // three sample names are fixed text and must be kept in step by hand.
  return QuoteForDetail(name) + " is no effect: one of the " + std::to_string(names.size()) +
         " effect names (Snow, Rain, Tunnel, ...)" + DidYouMean(name, names);
}

CIntRect CEffectRenderer::VisibleArea(const CDrawTransform& transform, const CIntRect& area) const {
  CIntRect mapped{0, 0, m_width, m_height};
  transform.TransformRect(mapped);
  // The rectangle is both input and result here. An effect 100 wide, moved 30 to the right and cut
  // to an area from x 0 to 80, leaves x 30 to 80.
  if (!IntersectIntRects(mapped, mapped, area)) return {};
  return mapped;
}

bool CEffectRenderer::LoadEffectPicture(CImage32& picture, const std::string& path, int fileCode, int line) {
  // The path is converted from UTF-8 to Shift_JIS before it becomes a file path. LoadFile answers
  // 0 for success, and any other value goes to the error box as the code.
  const int result = picture.LoadFile(CFilePath(Utf8ToSjis(path)));
  if (result == 0) return true;
  ShowLoadError(fileCode, line, static_cast<uint32_t>(result));
  // The picture is destroyed after a failure so that no partly loaded state stays behind for the
  // caller.
  picture.Destroy();
  return false;
}

std::unique_ptr<CEffectRenderer> MakeEffectRenderer(EffectKind kind, int32_t width, int32_t height,
                                                    const CCommandValue& effect, const std::string& basePath) {
  switch (kind) {
    case kEffectSnow: return std::make_unique<CSnowEffect>(width, height);
    case kEffectSlowSnow: return std::make_unique<CSlowSnowEffect>(width, height);
    case kEffectRain: return std::make_unique<CRainEffect>(width, height);
    case kEffectLookUpRain: return std::make_unique<CLookUpRainEffect>(width, height);
    case kEffectBubble: return std::make_unique<CBubbleEffect>(width, height);
    // Fall is the one kind that uses the effect value and the base path; the others need just the
    // size.
    case kEffectFall: return std::make_unique<CFallEffect>(width, height, ReadFallSettings(effect, basePath));
    case kEffectFloatBubble: return std::make_unique<CFloatBubbleEffect>(width, height);
    case kEffectSwarmBubble: return std::make_unique<CSwarmBubbleEffect>(width, height);
    case kEffectLandscape: return std::make_unique<CLandscapeEffect>(width, height);
    case kEffectTunnel: return std::make_unique<CTunnelEffect>(width, height);
    case kEffectSphere: return std::make_unique<CSphereEffect>(width, height);
    case kEffectTVRaster: return std::make_unique<CTVRasterEffect>(width, height);
    case kEffectPosterization: return std::make_unique<CPosterizationEffect>(width, height);
    case kEffectNegative: return std::make_unique<CNegativeEffect>(width, height);
    case kEffectMonochrome: return std::make_unique<CMonochromeEffect>(width, height);
    // Both noises share a class, and the flag tells light (true) from dark (false).
    case kEffectLightNoise: return std::make_unique<CNoiseEffect>(width, height, true);
    case kEffectDarkNoise: return std::make_unique<CNoiseEffect>(width, height, false);
    // These kinds are listed instead of using a default, so a compiler can warn about a kind added
    // to the enum but not handled here.
    case kEffectUnknown:
    case kEffectNoName: break;
  }
  return nullptr;
}

}  // namespace kvq
