#include "resources/menus.h"

namespace kvq {
namespace {

CMenuItem Command(UINT id, const char* label) { return CMenuItem{id, label, {}}; }
CMenuItem Popup(const char* label, std::vector<CMenuItem> items) { return CMenuItem{0, label, std::move(items)}; }
CMenuItem Separator() { return CMenuItem{}; }

const std::vector<CMenuItem>& GameMenu() {
  static const std::vector<CMenuItem> menu = {
      Popup("システム", {Command(40002, "終了")}),
      Popup("設定",
            {Popup("画面モード",
                   {Command(50016, "フルスクリーン 32bit"), Command(40048, "フルスクリーン 24bit"),
                    Command(50015, "フルスクリーン 16bit"), Separator(), Command(40011, "ウィンドウ")}),
             Command(40464, "ウィンドウサイズを元に戻す"), Command(40466, "詳細設定..."), Separator(),
             Command(40173, "ボリュームコントロールを開く")}),
      Popup("ヘルプ", {Command(40151, "ReadMeを表示"), Command(40167, "診断情報を表示"),
                       Command(40174, "Webサイトを開く"), Separator(), Command(40097, "バージョン情報")}),
  };
  return menu;
}

}  // namespace

const std::vector<CMenuItem>* FindMenuResource(WORD id) { return id == kGameMenuId ? &GameMenu() : nullptr; }

}  // namespace kvq
