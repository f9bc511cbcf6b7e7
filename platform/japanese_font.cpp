/*
 * Asks fontconfig for its best match to a pattern that names only Japanese, and keeps that font's
 * family name only if its language set lists the language; a failure at any step gives an empty
 * string.
 */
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
  // The text belongs to the match; the std::string made here is a copy, so it outlives the
  // caller's FcPatternDestroy.
  return reinterpret_cast<const char*>(family);
}

}  // namespace

std::string FindJapaneseFontFamily() {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  std::string family;
  FcLangSet* languages = FcLangSetCreate();
  if (languages && FcLangSetAdd(languages, kJapanese) && FcPatternAddLangSet(pattern, FC_LANG, languages) &&
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
    // Defaults fill in only what is still unset, so they come after the configuration's own rules.
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      family = JapaneseFamilyOf(match);
      FcPatternDestroy(match);
    }
  }
  if (languages) FcLangSetDestroy(languages);
  FcPatternDestroy(pattern);
  return family;
}

}  // namespace kvq
