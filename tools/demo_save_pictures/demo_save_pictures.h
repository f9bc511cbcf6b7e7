#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The names (inside the demo's System folder) of the pictures of the load and save screens and
// of the gallery base under them: page tabs, page titles, buttons, slot panels, the no-data and
// damaged thumbnails, the balloon, the flash, the confirmation panel and its questions, and the
// projector button that the galleries add.
const std::vector<std::string>& DemoSavePictureNames();

// Draws the picture of that name with the engine's own fills and block letters; false for a
// name that is not one of DemoSavePictureNames.
bool MakeDemoSavePicture(CImage32& picture, const std::string& name);

// demo_save_pictures FOLDER: writes every picture into FOLDER (the demo's System folder);
// returns the exit code.
int RunDemoSavePictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
