/*
 * Builds the image and text nodes that describe a saved game on a confirmation panel and hands
 * them to the screen under the panel's path. The full caution is made of the thumbnail helper, the
 * comment helper and a date line; screens that have no date to show can call the first two alone.
 */
#include "game/screens/save_caution.h"

#include <cstdio>
#include <memory>

#include "engine/calendar_time.h"
#include "engine/screen.h"
#include "foundation/file_path.h"
#include "game/screens/gallery_screen.h"
#include "game/state/play_data.h"
#include "game/state/save_comments.h"
#include "graphics/blend_mode.h"
#include "scene/image_node.h"

namespace kvq {
namespace {

constexpr double kCautionThumbX = 69;
constexpr double kCautionThumbY = 20;
constexpr double kCautionThumbScale = 0.5;
constexpr double kCautionTextX = 118;
constexpr int kCautionCommentY = 21;
// The date is 17 below the comment, which leaves room for one comment line of size 14.
constexpr int kCautionDateY = 38;
constexpr float kCautionTextSize = 14;
constexpr char kCautionHead[] = "<FONT face='G' color='RGB(23,30,138)'><B>";

void AddCautionLine(CScreen& screen, const std::string& path, int y, const std::string& markup) {
  screen.AddObject(path, CGalleryScreen::MakeText(kCautionTextX, y, 0, kCautionHead + markup, kCautionTextSize));
}

}  // namespace

void AddSaveCautionThumb(CScreen& screen, const std::string& panel, const CPlayData& data, const CSaveComment& entry) {
  std::unique_ptr<CNodeBase> image;
  // The thumbnail stored in the play data comes first; the entry's picture file is used only when
  // that thumbnail is not valid.
  if (data.GetThumbnail().IsValid()) {
    image = MakeThumbnailCopy(kCautionThumbX, kCautionThumbY, 0, data.GetThumbnail());
  } else if (!entry.picture.empty()) {
    image = std::make_unique<CImageNode>(kCautionThumbX, kCautionThumbY, 0, CFilePath(entry.picture), kBlendNormal,
                                         false);
  } else {
    return;
  }
  // The scale applies to both kinds of picture, so an entry's picture is halved as well.
  image->SetScale(kCautionThumbScale, kCautionThumbScale);
  screen.AddObject(panel + "/Thumb", std::move(image));
}

void AddSaveCautionComment(CScreen& screen, const std::string& panel, int y, const std::string& comment) {
  AddCautionLine(screen, panel + "/Comment", y, comment);
}

void AddSavedGameCaution(CScreen& screen, const std::string& panel, const CPlayData& data, const CSaveComment& entry) {
  AddSaveCautionThumb(screen, panel, data, entry);
  AddSaveCautionComment(screen, panel, kCautionCommentY, entry.comment);
  const CalendarTime& t = data.GetSaveTime();
  char date[64];
  // Month, day and minute are padded with zeros but the hour with a space: 5 March 2024 at 9:07
  // gives "2024/03/05  9:07".
  std::snprintf(date, sizeof(date), "%04lld/%02lld/%02d %2d:%02d", ShownYear(t), ShownMonth(t), t.day, t.hour,
                t.minute);
  AddCautionLine(screen, panel + "/Date", kCautionDateY, date);
}

}  // namespace kvq
