#pragma once

namespace kvq {

// Where Knobset's build of the shared code differs from the game's: its error
// boxes carry its own title and "QD47PX.C" codes with its own source-file
// codes, and it reads loose files only. For the rest of the run.
void UseToolVariants();

// The About box of the tool's frame.
void ShowToolAboutBox();

// The frame's caption (UTF-8).
extern const char* const kToolCaption;

}  // namespace kvq
