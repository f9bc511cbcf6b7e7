#pragma once

#include <string>

// A saved game's picture, comment and date on a confirmation panel: the load and save screens
// and the play screen's quick-load question show them alike. PANEL is the path of the panel
// node under the screen's root; the nodes go under it as Thumb, Comment and Date.
namespace kvq {

class CPlayData;
class CScreen;
struct CSaveComment;

// The thumbnail at half size, else the entry's picture; nothing when neither has one.
void AddSaveCautionThumb(CScreen& screen, const std::string& panel, const CPlayData& data, const CSaveComment& entry);
// The entry's comment, markup of the game's own, at the line y of the panel.
void AddSaveCautionComment(CScreen& screen, const std::string& panel, int y, const std::string& comment);
// The picture, the comment and the time the game was saved.
void AddSavedGameCaution(CScreen& screen, const std::string& panel, const CPlayData& data, const CSaveComment& entry);

}  // namespace kvq
