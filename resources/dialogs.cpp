/*
 * Describes the settings dialogs and the text viewer as templates in code and finds them by id. An
 * item lists its id, kind, text, left, top, width and height. Most templates are written out as
 * tables, while the control page is assembled column by column from rows of keys. Each is a static
 * inside its own function, built when first asked for and then kept, so pointers handed out stay
 * valid while the program runs.
 */
#include "resources/dialogs.h"

#include <initializer_list>

namespace kvq {
namespace {

using K = DialogItemKind;

// The frame around the pages. The tab control ends at 5 + 220 = 225, 5 units above the buttons,
// which are 60 wide and 65 apart; a wider button would touch its neighbour.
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

// Item ids are unique only within a page: 1289 is an edit field here and a check box on the
// extended page, so a control must be looked up in its own page. The check boxes end at 12 + 180 =
// 192, which leaves room for the size box at 200 inside the same outer group. Each up-down starts
// where its edit field ends, at 234 + 40 = 274.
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

// Each track bar has an empty label with its own id to its right: 1215 goes with 1217, and 1214
// with 1216. The bars end at 12 + 105 = 117, just short of the labels at 120. Captions that carry
// id 0 cannot be told apart by id.
const CDialogTemplate& BasicPage() {
  static const CDialogTemplate dialog{kDialogBasicPage, "", 317, 206,
                                      {
                                          {0, K::GroupBox, "サウンド", 5, 3, 150, 100},
                                          {0, K::Label, "音楽の音量", 12, 16, 100, 10},
                                          {1215, K::TrackBar, "", 12, 28, 105, 20},
                                          {1217, K::Label, "", 120, 32, 30, 10},
                                          {0, K::Label, "効果音の音量", 12, 56, 100, 10},
                                          {1214, K::TrackBar, "", 12, 68, 105, 20},
                                          {1216, K::Label, "", 120, 72, 30, 10},
                                          {0, K::GroupBox, "グラフィックス", 162, 3, 150, 100},
                                          {0, K::Label, "スクリーンモード", 169, 16, 130, 10},
                                          {1212, K::ComboBox, "", 169, 28, 130, 14},
                                          {1213, K::CheckBox, "演出を省略する", 169, 56, 130, 10},
                                      }};
  return dialog;
}

// The right-hand check boxes step by 14 from 15 to 183, and the last ends at 193 inside a group
// that ends at 203. One more row would start at 197 and end at 207, beyond the page height of 206.
// Their ids do not follow the order on screen, so none can be worked out from its position.
// Two-line texts get a height of 20 instead of 10.
const CDialogTemplate& ExtendedPage() {
  static const CDialogTemplate dialog{
      kDialogExtendedPage, "", 317, 206,
      {
          {0, K::GroupBox, "拡張表示", 5, 3, 178, 92},
          {0, K::Label, "ベースFPS", 12, 15, 60, 10},
          {1210, K::TrackBar, "", 12, 26, 110, 18},
          {1211, K::Label, "", 126, 30, 50, 10},
          {1287, K::CheckBox, "マウスを一定時間操作しなかったら\nマウスカーソルを消去する", 12, 48, 166, 20},
          {1288, K::CheckBox, "一定時間操作しなかったら\nボタンを消去する", 12, 71, 166, 20},
          {0, K::GroupBox, "拡張操作", 5, 98, 178, 105},
          {0, K::Label, "基本速度", 12, 109, 60, 10},
          {1295, K::TrackBar, "", 12, 119, 110, 18},
          {1296, K::Label, "", 126, 123, 50, 10},
          {0, K::Label, "ｽｷｯﾌﾟｳｴｲﾄ", 12, 138, 60, 10},
          {1297, K::TrackBar, "", 12, 148, 110, 18},
          {1298, K::Label, "", 126, 152, 50, 10},
          {1294, K::CheckBox, "ムービーを再生する", 12, 168, 166, 10},
          {1299, K::CheckBox, "オート状態を維持する", 12, 179, 166, 10},
          {1293, K::CheckBox, "決定操作でショートスキップを可能にする", 12, 190, 166, 10},
          {0, K::GroupBox, "確認メッセージの表示", 188, 3, 124, 200},
          {1275, K::CheckBox, "ゲームを終了する", 195, 15, 112, 10},
          {1277, K::CheckBox, "タイトルへ戻る", 195, 29, 112, 10},
          {1278, K::CheckBox, "シーンの冒頭に戻る", 195, 43, 112, 10},
          {1279, K::CheckBox, "前のシーンに戻る", 195, 57, 112, 10},
          {1280, K::CheckBox, "前の選択肢に戻る", 195, 71, 112, 10},
          {1281, K::CheckBox, "データをセーブする", 195, 85, 112, 10},
          {1282, K::CheckBox, "データを上書きする", 195, 99, 112, 10},
          {1283, K::CheckBox, "データをロードする", 195, 113, 112, 10},
          {1284, K::CheckBox, "データをクイックロードする", 195, 127, 112, 10},
          {1285, K::CheckBox, "データを削除する", 195, 141, 112, 10},
          {1286, K::CheckBox, "シーンを再生する", 195, 155, 112, 10},
          {1289, K::CheckBox, "シーンを連続再生する", 195, 169, 112, 10},
          {1276, K::CheckBox, "ライブラリへ戻る", 195, 183, 112, 10},
      }};
  return dialog;
}

// One label and drop-down list of the control page, in a column's next row.
struct CKeyRow {
  const char* label;
  int id;
};

// A column of the control page: its group box, and the width of its labels.
struct CKeyColumn {
  const char* group;
  int x;
  int width;
  // The drop-down lists start right after the labels, so 4 + labelWidth + kKeyListWidth must fit
  // in width: the mouse column uses 4 + 41 + 62 = 107 of its 110.
  int labelWidth;
};

// Measured from the top of the page, not from the group box, which itself starts at 3.
constexpr int kKeyColumnTop = 14;
constexpr int kKeyRowHeight = 15;
constexpr int kKeyListWidth = 62;

// Appends the group box, then a label and a list for each row, so item order follows the rows as
// given. Only the lists carry an id.
void AddKeyColumn(CDialogTemplate& dialog, const CKeyColumn& column, std::initializer_list<CKeyRow> rows) {
  // Grows with the rows: five give 14 + 75 + 2 = 91, twelve give 196, so the longest box ends at 3
  // + 196 = 199. A thirteenth row would push it to 214, past the page height of 206.
  const int height = kKeyColumnTop + static_cast<int>(rows.size()) * kKeyRowHeight + 2;
  dialog.items.push_back({0, K::GroupBox, column.group, column.x, 3, column.width, height});
  int y = kKeyColumnTop;
  for (const CKeyRow& row : rows) {
    // Set 2 units lower than the list, so the 10-unit label sits within the list's height of 13.
    dialog.items.push_back({0, K::Label, row.label, column.x + 4, y + 2, column.labelWidth, 10});
    dialog.items.push_back({row.id, K::ComboBox, "", column.x + 4 + column.labelWidth, y, kKeyListWidth, 13});
    y += kKeyRowHeight;
  }
}

// The columns stand side by side: 3 + 110 = 113 before 116, 116 + 114 = 230 before 231, and 231 +
// 84 = 315 within the page's 317. Widening one means moving those to its right. The ids are given
// row by row because they do not run in screen order.
CDialogTemplate MakeControlPage() {
  CDialogTemplate dialog{kDialogControlPage, "", 317, 206, {}};
  AddKeyColumn(dialog, {"マウスの動作", 3, 110, 41},
               {{"左クリック", 1113}, {"中クリック", 1112}, {"右クリック", 1111}, {"ﾎｲｰﾙ奥", 1274}, {"ﾎｲｰﾙ前", 1115}});
  AddKeyColumn(dialog, {"汎用キーの動作", 116, 114, 45},
               {{"Space", 1114}, {"Ctrl", 1100}, {"Shift", 1101}, {"BackSpace", 1103}, {"Delete", 1102},
                {"Insert", 1104}, {"Home", 1108}, {"End", 1109}, {"PageUp", 1106}, {"PageDown", 1107},
                {"ESC", 1105}, {"Application", 1110}});
  AddKeyColumn(dialog, {"ファンクションキーの動作", 231, 84, 17},
               {{"F1", 1083}, {"F2", 1084}, {"F3", 1085}, {"F4", 1086}, {"F5", 1087}, {"F6", 1088},
                {"F7", 1089}, {"F8", 1090}, {"F9", 1091}, {"F10", 1092}, {"F11", 1093}, {"F12", 1094}});
  return dialog;
}

const CDialogTemplate& ControlPage() {
  // MakeControlPage runs only on the first call; later calls return the same finished template.
  static const CDialogTemplate dialog = MakeControlPage();
  return dialog;
}

// The text view starts out empty. Its right edge, 5 + 310 = 315, lines up with that of the button,
// 255 + 60.
const CDialogTemplate& TextViewer() {
  static const CDialogTemplate dialog{kDialogTextViewer, "", 320, 240,
                                      {
                                          {kTextViewerEdit, K::TextView, "", 5, 5, 310, 208},
                                          {IDOK, K::DefaultButton, "閉じる", 255, 220, 60, 15},
                                      }};
  return dialog;
}

}  // namespace

// Builds no more than the template asked for. The result belongs to this code and must not be
// deleted; an unknown id gives null, which the caller has to test for.
const CDialogTemplate* FindDialogResource(int id) {
  switch (id) {
    case kDialogSettingsFrame:
      return &SettingsFrame();
    case kDialogSystemPage:
      return &SystemPage();
    case kDialogTextViewer:
      return &TextViewer();
    case kDialogBasicPage:
      return &BasicPage();
    case kDialogExtendedPage:
      return &ExtendedPage();
    case kDialogControlPage:
      return &ControlPage();
    default:
      return nullptr;
  }
}

}  // namespace kvq
