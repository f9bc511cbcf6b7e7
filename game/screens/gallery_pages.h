#pragma once

// The page each gallery and the save and load screens last showed. A screen opens again on it
// for the rest of the run of the game; a new run starts on the first page of each.
namespace kvq {

enum GalleryPageKind : int { kPageOfPictures, kPageOfMusic, kPageOfScenes, kPageOfSlots, kGalleryPageKinds };

extern int g_galleryPages[kGalleryPageKinds];

// Every screen back on its first page, as when the game starts.
void ForgetGalleryPages();

}  // namespace kvq
