#include "platform/japanese_font.h"

#include <fontconfig/fontconfig.h>

namespace kvq {
namespace {

const FcChar8* kJapanese = reinterpret_cast<const FcChar8*>("ja");

// Fontconfig answers with its best font even when no font covers the
// language; only a font that does counts.
std::string JapaneseFamilyOf(FcPattern* match) {
  FcLangSet* languages = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetLangSet(match, FC_LANG, 0, &languages) != FcResultMatch ||
      FcLangSetHasLang(languages, kJapanese) != FcLangEqual ||
      FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) {
    return {};
  }
  return reinterpret_cast<const char*>(family);
}

}  // namespace

// A configuration of its own, destroyed after the one question, so that nothing of
// fontconfig's stays behind.
std::string FindJapaneseFontFamily() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = config ? FcPatternCreate() : nullptr;
  std::string family;
  FcLangSet* languages = pattern ? FcLangSetCreate() : nullptr;
  if (languages && FcLangSetAdd(languages, kJapanese) && FcPatternAddLangSet(pattern, FC_LANG, languages) &&
      FcConfigSubstitute(config, pattern, FcMatchPattern)) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      family = JapaneseFamilyOf(match);
      FcPatternDestroy(match);
    }
  }
  if (languages) FcLangSetDestroy(languages);
  if (pattern) FcPatternDestroy(pattern);
  if (config) FcConfigDestroy(config);
  return family;
}

}  // namespace kvq
