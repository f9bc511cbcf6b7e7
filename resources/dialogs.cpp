#include "resources/dialogs.h"

namespace kvq {
namespace {

using K = DialogItemKind;

const CDialogTemplate& SettingsFrame() {
  static const CDialogTemplate dialog{kDialogSettingsFrame, "Pavane - 詳細設定", 330, 249,
                                      {
                                          {kSettingsTabControl, K::Tab, "", 7, 5, 318, 220},
                                          {kSettingsDefaultsButton, K::Button, "初期設定に戻す", 135, 230, 60, 15},
                                          {IDCANCEL, K::Button, "キャンセル", 200, 230, 60, 15},
                                          {IDOK, K::DefaultButton, "適用", 265, 230, 60, 15},
                                      }};
  return dialog;
}

const CDialogTemplate& SystemPage() {
  static const CDialogTemplate dialog{
      kDialogSystemPage, "", 310, 200,
      {
          {0, K::GroupBox, "ウィンドウ設定", 5, 3, 300, 108},
          {1013, K::CheckBox, "起動時にシステム診断を行う", 12, 14, 180, 10},
          {1012, K::CheckBox, "非アクティブ時にシステムを一時停止する", 12, 26, 180, 10},
          {1011, K::CheckBox, "非アクティブ時にサウンドをミュートする", 12, 38, 180, 10},
          {1010, K::CheckBox, "自動的にスクリーンセーバーが起動しないようにする", 12, 50, 180, 10},
          {1009, K::CheckBox, "自動的にモニターの電源が落ちないようにする", 12, 62, 180, 10},
          {1008, K::CheckBox, "自動的にサスペンドが行われないようにする", 12, 74, 180, 10},
          {1006, K::CheckBox, "ウィンドウを閉じる時に終了確認を行う", 12, 86, 180, 10},
          {1016, K::CheckBox, "ウィンドウサイズを固定する", 12, 98, 180, 10},
          {0, K::GroupBox, "ウィンドウサイズ", 200, 14, 98, 50},
          {0, K::Label, "横幅", 208, 29, 24, 10},
          {1289, K::Edit, "", 234, 27, 40, 13},
          {1290, K::UpDown, "", 274, 27, 10, 13},
          {0, K::Label, "縦幅", 208, 46, 24, 10},
          {1226, K::Edit, "", 234, 44, 40, 13},
          {1224, K::UpDown, "", 274, 44, 10, 13},
          {0, K::GroupBox, "内部設定", 5, 114, 148, 80},
          {1003, K::CheckBox, "SSE拡張命令を使用する", 12, 126, 136, 10},
          {1004, K::CheckBox, "MMX拡張命令を使用する", 12, 140, 136, 10},
          {1005, K::CheckBox, "部品の非同期生成機能を使用する", 12, 154, 136, 10},
          {1007, K::CheckBox, "音楽と演出の同期機能を使用する", 12, 168, 136, 10},
          {0, K::GroupBox, "サウンド設定", 157, 114, 148, 80},
          {1015, K::CheckBox, "サウンドを無効にする\n(ゲームの再起動が必要)", 164, 126, 136, 20},
          {1014, K::CheckBox, "ノイズ対策処理を行う", 164, 152, 136, 10},
      }};
  return dialog;
}

const CDialogTemplate& TextViewer() {
  static const CDialogTemplate dialog{kDialogTextViewer, "", 320, 240,
                                      {
                                          {kTextViewerEdit, K::TextView, "", 5, 5, 310, 208},
                                          {IDOK, K::DefaultButton, "閉じる", 255, 220, 60, 15},
                                      }};
  return dialog;
}

}  // namespace

const CDialogTemplate* FindDialogResource(int id) {
  switch (id) {
    case kDialogSettingsFrame:
      return &SettingsFrame();
    case kDialogSystemPage:
      return &SystemPage();
    case kDialogTextViewer:
      return &TextViewer();
    default:
      return nullptr;
  }
}

}  // namespace kvq
