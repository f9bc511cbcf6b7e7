/*
 * Holds the last shown page per kind, initially zero.
 */
#include "game/screens/gallery_pages.h"

namespace kvq {

int g_galleryPages[kGalleryPageKinds] = {};

void ForgetGalleryPages() {
  for (int& page : g_galleryPages) page = 0;
}

}  // namespace kvq
