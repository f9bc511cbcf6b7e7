#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The names (inside the demo's folder) of the pictures of the CG gallery, the music library and
// the scene library: their page titles, title pictures, cell frames, balloon logos, the
// thumbnails of locked entries, the completion plate and the thumbnails of the demo's entries
// (small copies of the story's pictures). The controls the gallery screens share are
// demo_save_pictures'.
const std::vector<std::string>& DemoGalleryPictureNames();

// Draws the picture of that name with the engine's own fills and block letters; false for a
// name that is not one of DemoGalleryPictureNames.
bool MakeDemoGalleryPicture(CImage32& picture, const std::string& name);

// demo_gallery_pictures FOLDER: writes every picture under FOLDER (the demo's folder), the .bmp
// ones as 24-bit BMP files; returns the exit code.
int RunDemoGalleryPictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
