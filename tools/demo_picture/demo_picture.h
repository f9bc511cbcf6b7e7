#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The demo game's first picture, 800 x 600 and opaque: an evening sky fading
// from deep blue to orange, a sun, a tilted frame and hills, drawn with the
// engine's own fills so that it looks the same on every machine.
void MakeDemoPicture(CImage32& picture);

// The demo picture the file name names: the story's backgrounds room.png and street.png
// (800 x 600) or its choice cards choice_a.png and choice_b.png (200 x 150, framed by a pale
// rim inside a dark edge); any other name is the picture above.
void MakeDemoPictureForFileName(CImage32& picture, const std::string& fileName);

// demo_picture OUT.png: writes the picture the file name names as a PNG file; returns the exit
// code.
int RunDemoPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
