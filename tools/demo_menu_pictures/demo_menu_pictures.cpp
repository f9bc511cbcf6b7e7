/*
 * Draws a menu picture chosen by its file name alone. MakeDemoMenuPicture strips ".png" and tries
 * the fixed panel names, then the questions, then the button families, whose names end in an
 * underscore and a look letter. Panels and buttons are built on Frame, questions on a plain plate,
 * and each picture is made opaque after its last fill. DemoMenuPictureNames lists the names for
 * the folder tool; its panel names are written out by hand and must be kept in step with
 * MakePanelBack.
 */
#include "tools/demo_menu_pictures/demo_menu_pictures.h"

#include <cstdint>
#include <string>
#include <utility>

#include "graphics/image32.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"
#include "tools/fixtures/block_letters.h"

namespace kvq {
namespace {

enum class Look { kNormal, kDown, kFocus, kInvalid };

struct CColours {
  uint32_t frame;
  uint32_t plate;
  uint32_t label;
};

CColours ColoursOf(Look look) {
  switch (look) {
    case Look::kFocus: return {0xFFFFE8A0u, 0xFF3050A0u, 0xFFFFE8A0u};
    case Look::kDown: return {0xFFF08838u, 0xFF182040u, 0xFFF08838u};
    case Look::kInvalid: return {0xFF606060u, 0xFF383838u, 0xFF585858u};
    case Look::kNormal:
    default: return {0xFF90A0D0u, 0xFF203060u, 0xFFC0C8E0u};
  }
}

constexpr int kMenuDot = 2;

// Leaves a border of 2 pixels around the plate. It does not make the picture opaque: callers do
// that once their labels and bars are drawn too.
void Frame(CImage32& picture, int width, int height, uint32_t frame, uint32_t plate) {
  picture.Create(width, height);
  picture.SetHasAlpha(false);
  FillPlaced(picture, frame, 0, 0, width, height);
  FillPlaced(picture, plate, 2, 2, width - 4, height - 4);
}

void Label(CImage32& picture, const std::string& text, int top, uint32_t colour) {
  DrawBlockLettersCentredAcross(picture, text, top, kMenuDot, colour);
}

// A button plate with its label, or with bars rising to a volume level when bars is 0 to 5.
void Plate(CImage32& picture, int width, int height, Look look, const std::string& text, int bars = -1) {
  const CColours colours = ColoursOf(look);
  Frame(picture, width, height, colours.frame, colours.plate);
  // A pressed button moves its label or bars one pixel right and down, while frame and plate stay
  // put.
  const int shift = look == Look::kDown ? 1 : 0;
  if (bars == 0) {
    // Level 0 is a flat line across the button instead of rising bars.
    FillPlaced(picture, colours.label, 8 + shift, height / 2 - 2 + shift, width - 16, 4);
  } else if (bars > 0) {
    for (int bar = 0; bar < bars; ++bar) {
      // The product is taken before the division, so the rounding does not add up from bar to bar.
      // At height 36 the bars are 4, 8, 13, 18 and 23 pixels tall; all stand on the same base
      // line, and the tallest begins at row 8.
      const int barHeight = 4 + bar * (height - 12) / 5;
      FillPlaced(picture, colours.label, 5 + bar * 5 + shift, height - 5 - barHeight + shift, 3, barHeight);
    }
  } else if (!text.empty()) {
    Label(picture, text, (height - kBlockLetterRows * kMenuDot) / 2 + shift, colours.label);
  } else {
    // With neither bars nor text, a strip half the button's width marks the middle.
    FillPlaced(picture, colours.label, width / 4 + shift, height / 2 - 2 + shift, width / 2, 4);
  }
  MakeOpaque(picture);
}

// A panel's background: its title at the top and a label beside each button row.
void Panel(CImage32& picture, const std::string& title, bool usable, std::initializer_list<std::pair<const char*, int>> rows) {
  Frame(picture, 240, 320, usable ? 0xFF90A0D0u : 0xFF707070u, usable ? 0xFF101838u : 0xFF282828u);
  FillPlaced(picture, usable ? 0xFF405890u : 0xFF484848u, 2, 2, 236, 30);
  Label(picture, title, 10, usable ? 0xFFFFE8A0u : 0xFFA0A0A0u);
  // Each row gives its text and the y of the letters' top. The label colour does not turn grey
  // with usable; the unusable panels pass no rows.
  for (const auto& [text, top] : rows) DrawBlockLetters(picture, text, 12, top, kMenuDot, 0xFFC0C8E0u);
  MakeOpaque(picture);
}

// The confirmation's plate: light, so that the saved game's dark comment and date read on it.
constexpr uint32_t kCautionPaper = 0xFFE8ECF6u;
constexpr uint32_t kCautionInk = 0xFF1C2450u;

// A confirmation's question, dark on the plate, as wide as the plate's inside.
void Question(CImage32& picture, const std::string& text) {
  // The same paper as the plate of "caution_back", so no edge shows where the question lies on it.
  // The longest text, "BACK TO THE LAST CHOICE", has 23 characters and takes 276 of the 340 pixels
  // at 12 a letter.
  StartPicture(picture, 340, 24, kCautionPaper);
  DrawCentredBlockLetters(picture, text, kMenuDot, kCautionInk);
  MakeOpaque(picture);
}

// The questions by the name after "caution_q_": what the player is about to do.
constexpr std::pair<const char*, const char*> kQuestions[] = {
    {"title", "BACK TO THE TITLE"},       {"library", "BACK TO THE LIBRARY"},
    {"quit", "QUIT THE GAME"},            {"restart", "START THIS SCENE AGAIN"},
    {"before", "BACK TO THE LAST SCENE"}, {"return", "BACK TO THE LAST CHOICE"},
    {"load", "LOAD THE QUICK SAVE"},
};

bool MakeQuestion(CImage32& picture, const std::string& stem) {
  const std::string prefix = "caution_q_";
  // A stem shorter than the prefix compares as different, so the substr below starts inside the
  // stem or at its end.
  if (stem.compare(0, prefix.size(), prefix) != 0) return false;
  for (const auto& [name, text] : kQuestions) {
    if (stem.substr(prefix.size()) == name) {
      Question(picture, text);
      return true;
    }
  }
  return false;
}

// One button that is drawn in four looks. A bars value of -1 means the label is shown; from 0 to 5
// the bars are shown and the label is ignored.
struct CFamily {
  const char* stem;  // the name before the look letter
  int width;
  int height;
  const char* label;
  int bars;
  bool focusIsD;  // the "_d" picture is the focus look, not the invalid one
};

constexpr CFamily kFamilies[] = {
    {"bar_skip", 96, 24, "AUTO", -1, false},     {"bar_clip", 96, 24, "CLIP", -1, false},
    {"bar_system", 96, 24, "MENU", -1, false},   {"item_exit", 96, 24, "EXIT", -1, false},
    {"item_se", 96, 24, "SOUND", -1, false},     {"item_bgm", 96, 24, "MUSIC", -1, false},
    {"item_effect", 96, 24, "EFFECT", -1, false}, {"item_screen", 96, 24, "SCREEN", -1, false},
    {"item_saveload", 96, 24, "DATA", -1, false}, {"exit_exit", 120, 36, "GO", -1, false},
    {"se_00", 36, 36, "", 0, false},             {"se_01", 36, 36, "", 1, false},
    {"se_02", 36, 36, "", 2, false},             {"se_03", 36, 36, "", 3, false},
    {"se_04", 36, 36, "", 4, false},             {"se_05", 36, 36, "", 5, false},
    {"bgm_00", 36, 36, "", 0, false},            {"bgm_01", 36, 36, "", 1, false},
    {"bgm_02", 36, 36, "", 2, false},            {"bgm_03", 36, 36, "", 3, false},
    {"bgm_04", 36, 36, "", 4, false},            {"bgm_05", 36, 36, "", 5, false},
    {"graphic_on", 120, 40, "ON", -1, false},    {"graphic_off", 120, 40, "OFF", -1, false},
    {"screen_16", 140, 22, "FULL 16 BIT", -1, true}, {"screen_24", 140, 22, "FULL 24 BIT", -1, true},
    {"screen_32", 140, 22, "FULL 32 BIT", -1, true}, {"screen_window", 140, 36, "WINDOW", -1, false},
    {"saveload_save", 120, 40, "SAVE", -1, false}, {"saveload_load", 120, 40, "LOAD", -1, false},
    {"saveload_clip", 148, 36, "QUICK LOAD", -1, false}, {"caution_yes", 100, 32, "YES", -1, false},
    {"caution_no", 100, 32, "NO", -1, false},
};

// The look letters: normal, down, focus and, unless focusIsD is set, invalid. They serve both to
// check a requested name and to list the names, so the two agree.
constexpr const char* kLetters = "abcd";

// Matches the whole stem and returns false without touching the picture when it is none of these,
// so the caller can go on to the questions and buttons.
bool MakePanelBack(CImage32& picture, const std::string& stem) {
  if (stem == "exit_back" || stem == "exit_back2") {
    // In a replay the first button leads back to the scene library rather than to the title.
    if (stem == "exit_back") {
      Panel(picture, "LEAVE", true, {{"TITLE", 185}, {"QUIT", 267}});
    } else {
      Panel(picture, "LEAVE REPLAY", true, {{"LIBRARY", 185}, {"QUIT", 267}});
    }
  } else if (stem == "se_back" || stem == "bgm_back") {
    Panel(picture, stem == "se_back" ? "SOUND" : "MUSIC", true, {});
  } else if (stem == "se_cannotuse" || stem == "bgm_cannotuse") {
    Panel(picture, "NO SOUND", false, {});
  } else if (stem == "graphic_back") {
    Panel(picture, "EFFECTS", true, {});
  } else if (stem == "screen_back") {
    Panel(picture, "SCREEN", true, {});
  } else if (stem == "saveload_back") {
    Panel(picture, "SAVE AND LOAD", true, {});
  } else if (stem == "saveload_cannotuse2") {
    Panel(picture, "NOT IN A REPLAY", false, {});
  } else if (stem == "caution_back") {
    // Holds no text of its own; the questions are separate pictures.
    Frame(picture, 360, 140, 0xFF3050A0u, kCautionPaper);
    MakeOpaque(picture);

  } else if (stem == "bar_saved") {
    // As wide as the menu bar's buttons and in the colours of their focus look.
    Frame(picture, 96, 20, 0xFFFFE8A0u, 0xFF3050A0u);
    Label(picture, "SAVED", 3, 0xFFFFE8A0u);
    MakeOpaque(picture);
  } else if (stem == "screen_bar") {
    // The size of the three colour depth buttons, greyed, with a strip for a label; Plate makes it
    // opaque itself.
    Plate(picture, 140, 22, Look::kInvalid, "");
  } else {
    return false;
  }
  return true;
}

// Letters outside kLetters would come out as the normal look, so the caller refuses them
// beforehand. With focusIsD both 'c' and 'd' give the focus look, and such a button has no invalid
// picture.
Look LookOfLetter(char letter, bool focusIsD) {
  switch (letter) {
    case 'b': return Look::kDown;
    case 'c': return Look::kFocus;
    case 'd': return focusIsD ? Look::kFocus : Look::kInvalid;
    default: return Look::kNormal;
  }
}

}  // namespace

bool MakeDemoMenuPicture(CImage32& picture, const std::string& fileName) {
  const std::string suffix = ".png";
  if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string stem = fileName.substr(0, fileName.size() - suffix.size());
  // Whole names go first, since endings such as "_back" or "_quit" are no look letters and would
  // be refused below.
  if (MakePanelBack(picture, stem) || MakeQuestion(picture, stem)) return true;
  const size_t underscore = stem.find_last_of('_');
  // Exactly one character must follow the last underscore. For "se_03_b" the underscore is at 5
  // and the length is 7, so the family is "se_03" and the letter 'b': three bars, pressed.
  if (underscore == std::string::npos || underscore + 2 != stem.size()) return false;
  const char letter = stem.back();
  for (const CFamily& family : kFamilies) {
    if (stem.compare(0, underscore, family.stem) != 0 || underscore != std::string(family.stem).size()) continue;
    // The family is known but the letter is not, as in "se_03_x"; stems are unique, so no later
    // family could match.
    if (std::string(kLetters).find(letter) == std::string::npos) return false;
    Plate(picture, family.width, family.height, LookOfLetter(letter, family.focusIsD), family.label, family.bars);
    return true;
  }
  return false;
}

// Gives 13 panels and plates, 7 questions and 33 families in 4 looks, 152 names in all. New
// questions and families are listed by themselves; a new name in MakePanelBack must also be added
// here.
std::vector<std::string> DemoMenuPictureNames() {
  std::vector<std::string> names = {"exit_back.png",     "exit_back2.png",    "se_back.png",
                                    "bgm_back.png",      "se_cannotuse.png",  "bgm_cannotuse.png",
                                    "graphic_back.png",  "screen_back.png",   "saveload_back.png",
                                    "saveload_cannotuse2.png", "caution_back.png", "screen_bar.png",
                                    "bar_saved.png"};
  for (const auto& [name, text] : kQuestions) names.push_back(std::string("caution_q_") + name + ".png");
  for (const CFamily& family : kFamilies) {
    for (const char* letter = kLetters; *letter; ++letter) names.push_back(std::string(family.stem) + "_" + *letter + ".png");
  }
  return names;
}

int RunDemoMenuPictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunPictureFolderTool(args, "demo_menu_pictures OUT_DIR (writes the demo menu's pictures into the folder)",
                              FolderRule::kMustExist, DemoMenuPictureNames(), MakeDemoMenuPicture, out, err);
}

}  // namespace kvq
