#pragma once

namespace kvq {

class CImage32;

// The programs' icon (the window icon of Pavane and Knobset and the user icon
// of Knobset's About box) is drawn at these sizes.
inline constexpr int kProgramIconSizes[] = {16, 32, 48};

// Draws the icon into a square picture of its own size (made here): a lit
// lantern on a night-blue plate with rounded corners, drawn with the engine's
// fills on a grid of 48 steps so that every size shows the same shapes.
// Outside the plate the picture is transparent.
void DrawProgramIcon(CImage32& picture, int size);

// Draws the icon at every size and makes it the icon of the program's windows.
void InstallProgramIcon();

}  // namespace kvq
