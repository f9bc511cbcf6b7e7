#pragma once

#include <functional>

namespace kvq {

class CFilePath;

// A game maker's tool that checks scripts against a game's data hears of every file a script
// names (pictures, sounds, scripts, models, movies) while it compiles. The game sets no listener.
using NamedFileListener = std::function<void(const CFilePath& path)>;

// Sets the listener for this thread (an empty one for none) and gives back the one before.
NamedFileListener SetNamedFileListener(NamedFileListener listener);
// Tells the listener, if any, that the script being compiled names the file.
void NoteNamedFile(const CFilePath& path);

}  // namespace kvq
