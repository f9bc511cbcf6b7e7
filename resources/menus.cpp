/*
 * Builds the game's menu as a tree of nested items and hands it out by id. The tree is a
 * function-local static, made on the first matching request and shared by later ones, so callers
 * get a pointer they must not free. Any other id gives null.
 */
#include "resources/menus.h"

namespace kvq {
namespace {

CMenuItem Command(UINT id, const char* label) { return CMenuItem{id, label, {}}; }
// A popup carries id 0 and is told apart by its children; a separator has neither label nor
// children.
CMenuItem Popup(const char* label, std::vector<CMenuItem> items) { return CMenuItem{0, label, std::move(items)}; }
CMenuItem Separator() { return CMenuItem{}; }

const std::vector<CMenuItem>& GameMenu() {
  static const std::vector<CMenuItem> menu = {
      Popup("システム", {Command(kMenuExit, "終了")}),
      Popup("設定",
            {Popup("画面モード",
                   {Command(kMenuFull32, "フルスクリーン 32bit"), Command(kMenuFull24, "フルスクリーン 24bit"),
                    Command(kMenuFull16, "フルスクリーン 16bit"), Separator(), Command(kMenuWindow, "ウィンドウ")}),
             Command(kMenuDefaultWindowSize, "ウィンドウサイズを元に戻す"), Command(kMenuSettings, "詳細設定..."), Separator(),
             Command(kMenuVolumeControl, "ボリュームコントロールを開く")}),
      Popup("ヘルプ", {Command(kMenuReadMe, "ReadMeを表示"), Command(kMenuDiagnosis, "診断情報を表示"),
                       Command(kMenuWebSite, "Webサイトを開く"), Separator(), Command(kMenuVersion, "バージョン情報")}),
  };
  return menu;
}

}  // namespace

const std::vector<CMenuItem>* FindMenuResource(WORD id) { return id == kGameMenuId ? &GameMenu() : nullptr; }

}  // namespace kvq
