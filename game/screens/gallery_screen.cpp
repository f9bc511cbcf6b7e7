/*
 * Runs a paged grid of items that the player can open or rearrange with the mouse, and keeps the
 * arrangement in a table file. SelectPage and BuildCell draw a page from the table. A drag empties
 * a table cell, keeps the item in m_pieceItems while its piece is in the hand or on the pad, and
 * writes it back on the drop. Button orders arrive in OnCommand, events of cells and pieces in
 * OnFocus, OnUnFocus and OnDown, other window messages in OnMessageAfter, and the screen's state
 * decides which of them take effect. Leaving with a changed table first leads to a question.
 */
#include "game/screens/gallery_screen.h"

#include <cstdio>
#include <utility>

#include "engine/screen_stack.h"
#include "foundation/easing.h"
#include "foundation/file_path.h"
#include "graphics/blend_mode.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "platform/window.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "scene/move_action.h"
#include "scene/node.h"
#include "scene/node_path.h"
#include "scene/opaque_action.h"
#include "scene/zoom_action.h"
#include "script/runtime/button_node.h"
#include "script/runtime/class_node.h"
#include "script/values/script_errors.h"
#include "script/values/variant.h"
#include "sound/sound_channels.h"
#include "sound/sound_settings.h"
#include "text/text_node.h"

namespace kvq {

namespace {

// Passed to RaiseScriptInternalError together with one of the kLine values below, each of which
// belongs to a single check. They are fixed numbers and do not follow the place of the checks in
// this source, so moving code must not change them.
constexpr int kGalleryScreenFile = 30010;
constexpr int kLineBalloonCell = 698;
constexpr int kLineBalloonPage = 700;
constexpr int kLineFocusTag = 811;
constexpr int kLineUnFocusTag = 856;
constexpr int kLinePage = 1098;
constexpr int kLineColumn = 1166;
constexpr int kLineRow = 1168;
constexpr int kLineNoThumb = 1271;
constexpr int kLineFocusItem = 1341;
constexpr int kLinePressTag = 1432;
constexpr int kLinePickUp = 1476;
constexpr int kLinePieceThumb = 1518;
constexpr int kLineDrop = 1691;

constexpr int kThumbWidth = 84;
constexpr int kThumbHeight = 63;
constexpr int kRepeatDelay = 500;
constexpr int kRepeatInterval = 100;
constexpr int kCellPriority = 100;
// The wheel may be turned this many times past the first or last page without effect; the next
// turn, the fourth, pushes Exit.
constexpr int kOverscrollLimit = 3;
constexpr uint32_t kFlyBackMs = 300;
constexpr uint32_t kFlashMs = 500;
constexpr int32_t kSoundGroupSe = 2;
constexpr int32_t kDropSoundChannel = 1000;
constexpr char kDropSound[] = "System/kachi01.wav";
constexpr char kChoiceSound[] = "mn/CA.wav";

// The pad at the right where pieces may rest.
constexpr int kPadLeft = 720;
constexpr int kPadTop = 32;
constexpr int kPadRight = 790;
constexpr int kPadBottom = 380;

constexpr char kNumberMarkup[] = "<FONT color=white shadow='#00000001' face='G'>%03d";

constexpr int kDeleteKey = 46;

// Both ranges include their ends. None of these codes is one of the digit codes that OnIdleMessage
// tests afterwards, so a key either leaves or picks a tab.
bool IsExitKey(int key) {
  return key == 8 || key == 27 || (key >= 33 && key <= 36) || key == 45 || key == kDeleteKey || key == 93 ||
         (key >= 112 && key <= 123);
}

// Left and top edges belong to the pad, right and bottom edges do not: x runs from 720 to 789 and
// y from 32 to 379, the same rectangle that PadBase paints.
bool InPad(int x, int y) { return x >= kPadLeft && x < kPadRight && y >= kPadTop && y < kPadBottom; }

// Whole notches, positive when the wheel is turned up. The division drops fractions towards zero:
// with a WHEEL_DELTA of 120, a delta of -240 gives -2 and one of -60 gives 0, which callers treat
// as no turn.
int WheelSteps(WPARAM wParam) { return GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA; }

// A mouse button, the wheel turned down or a leaving key: what closes a notice or answers a
// question No.
bool IsDismissal(UINT message, WPARAM wParam, bool deleteKeyDismisses) {
  const int key = static_cast<int>(wParam);
  // With deleteKeyDismisses false the Delete key dismisses nothing, while the other exit keys
  // still do.
  const bool leavingKey = IsExitKey(key) && (deleteKeyDismisses || key != kDeleteKey);
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
         (message == WM_MOUSEWHEEL && WheelSteps(wParam) < 0) || (message == WM_ENGINE_KEYDOWN && leavingKey);
}

// The pattern must hold exactly one int conversion. The result is cut at 63 characters, far more
// than the node names and paths built here need.
std::string Format(const char* pattern, int value) {
  char text[64];
  std::snprintf(text, sizeof(text), pattern, value);
  return text;
}

// A text cut at the gallery's 256-byte buffers.
std::string Cut256(const char* pattern, const std::string& text) {
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), pattern, text.c_str());
  return buffer;
}

CButtonExLook Look(const std::string& stem, const char* order) {
  CButtonExLook look;
  look.normal = CFilePath("System/" + stem + "_a.png");
  look.focus = CFilePath("System/" + stem + "_c.png");
  look.down = CFilePath("System/" + stem + "_b.png");
  look.invalid = CFilePath("System/bar_i.png");
  look.sound = CFilePath("System/ca.wav");
  look.order = CCommandValue(order);
  return look;
}

}  // namespace

// Puts the kind in the upper and the index in the lower 32 bits, which needs a 64-bit intptr_t:
// kind 2 with index 5 becomes 0x0000000200000005. The casts to uint32_t come first because a
// negative index would otherwise be sign-extended over the kind.
intptr_t PackGalleryTag(const CGalleryControlTag& tag) {
  return static_cast<intptr_t>((static_cast<uint64_t>(static_cast<uint32_t>(tag.kind)) << 32) |
                               static_cast<uint32_t>(tag.index));
}

// The exact reverse of PackGalleryTag. Narrowing the lower half to int32_t brings a negative index
// back, so 0xFFFFFFFF reads as -1.
CGalleryControlTag UnpackGalleryTag(intptr_t packed) {
  const auto bits = static_cast<uint64_t>(packed);
  return {static_cast<int32_t>(bits >> 32), static_cast<int32_t>(bits & 0xFFFFFFFFu)};
}

CGalleryScreen::CGalleryScreen(const CGallerySettings& settings, std::unique_ptr<CImage32> previous)
    : CGameScreen(CFilePath(kScriptPath)),
      m_settings(settings),
      m_table(settings.tableKeys),
      m_savedTable(m_table.GetCells()),
      m_previous(std::move(previous)) {}

// The previous picture has a single owner and stays with the original, so AddOldVision gives a
// started copy the white cover instead.
CGalleryScreen::CGalleryScreen(const CGalleryScreen& other)
    : CGameScreen(other),
      CControlListener(other),
      m_settings(other.m_settings),
      m_table(other.m_table),
      m_savedTable(other.m_savedTable) {}

CGalleryScreen::~CGalleryScreen() = default;

// Cell and balloon share the cell number, as in Data07 and Info07. The prefixes matter: SelectPage
// clears a page by the patterns "Data*" and "Info*", and HitTestCell compares these names with the
// path under the mouse.
std::string CGalleryScreen::CellName(int cell) { return Format("Data%02d", cell); }
std::string CGalleryScreen::BalloonName(int cell) { return Format("Info%02d", cell); }

// -- Start and the frame ----------------------------------------------------------------------

void CGalleryScreen::Start(CScreenStack& stack) {
  m_workSerial = 100;
  m_draggedPiece.clear();
  m_pieceItems.clear();
  // With no page chosen, SelectPage below cannot take its early return, even for page 0, and so
  // builds the first page.
  m_currentPage = -1;
  m_waveItem = -1;
  m_focusedItem = -1;
  m_overscroll = 0;
  // The definitions have to be read before the table, since LoadTable passes the item count on and
  // AfterTableLoaded uses it to find items that have no cell yet.
  LoadDefinitions();
  const bool tableRead = LoadTable();
  AfterTableLoaded();
  // A table that could not be read is replaced on disk by the one just filled, and that one counts
  // as saved. After a good read nothing is written, so items that AfterTableLoaded added remain an
  // unsaved change.
  if (!tableRead) {
    SaveTable();
    SyncSavedTable();
  }
  CGameScreen::Start(stack);
  AddButtons();
  if (m_settings.showsTotal) AddTotal();
  // Comes after AddButtons because it locks the tab of the chosen page and sorts the tabs by
  // depth, and both need the tab nodes.
  SelectPage(GetInitialPage());
  AddOldVision();
  ChangeStateWithName(kStateIdle, "Enter");
}

void CGalleryScreen::AddButtons() {
  static const char* const kOrders[] = {"Page00", "Page01", "Page02"};
  static const char* const kTargets[][4] = {{"*", "PanelSave", "", "Tab01,Tab02"},
                                            {"*", "PanelSave", "Tab00", "Tab02"},
                                            {"*", "PanelSave", "Tab01,Tab00", "PanelSave"}};
  // The settings may ask for fewer tabs, and kPageCount caps the loop for the order and target
  // arrays. Tab numbers start at 0 but picture numbers at 1, so Tab00 uses graphic_tab01.png.
  for (int page = 0; page < m_settings.pageCount && page < kPageCount; ++page) {
    CButtonExLook look;
    look.normal = CFilePath(Format("System/graphic_tab%02d.png", page + 1));
    look.focus = CFilePath(Format("System/graphic_tab%02d_f.png", page + 1));
    look.sound = CFilePath("System/pera01.wav");
    // A tab turns the page through this order, which HandleCommand passes to SelectPage; OnDown
    // does nothing for a tab's tag.
    look.order = CCommandValue(kOrders[page]);
    auto tab = std::make_unique<CButtonExNode>(666, 33, 50, CFilePath(), CCommandValue(), true, 0, 0, 0, look);
    tab->SetKeyTargets(kTargets[page][0], kTargets[page][1], kTargets[page][2], kTargets[page][3]);
    tab->SetHandler(this, PackGalleryTag({kTagTab, page}));
    AddObject(Format("Tab%02d", page), std::move(tab));
  }
  AddObject("Logo", std::make_unique<CImageNode>(0, 10, 50, CFilePath(m_settings.titlePicture), kBlendNormal, false));
  AddObject("PadBase", std::make_unique<CColorNode>(kPadLeft, kPadTop, 5, kPadRight - kPadLeft, kPadBottom - kPadTop,
                                                   0xFFFFFFFFu, kBlendNormal));
  if (m_settings.hasProjector) {
    AddObject("Projector", std::make_unique<CButtonNode>(737, 549, 60, CFilePath(kScriptPath),
                                                         CCommandValue("@Projector"), true, 0, kRepeatDelay,
                                                         kRepeatInterval));
  }
  auto save = std::make_unique<CButtonExNode>(689, 461, 50, CFilePath(), CCommandValue(), true, 0, 0, 0,
                                              Look("position_s", "SaveTable"));
  save->SetKeyTargets("*", "*", "Tab02,Tab01,Tab00", "*");
  AddObject("PanelSave", std::move(save));
  AddObject("Exit", std::make_unique<CButtonExNode>(689, 482, 50, CFilePath(), CCommandValue(), true, 0, 0, 0,
                                                    Look("exit_s", "Exit")));
}

void CGalleryScreen::AddTotal() {
  AddObject("Total", std::make_unique<CImageNode>(683, 406, 10, CFilePath("System/gallery_total.bmp"), kBlendNormal,
                                                  false));
  // Each node is a child of the path before it, so parents must be added first. The text is made
  // once at the start and does not follow later unlocks by itself.
  AddObject("Total/Ratio", std::make_unique<CNode>(54, 35, 0));
  AddObject("Total/Ratio/Text", MakeText(0, 0, 0, GetCompletionText(), 16));
  GetRoot().AttachActionByPath("Total/Ratio/Text", CMoveAction(0, MakeStringVariant("Center"),
                                                               MakeStringVariant("Intact"), false, false, 1,
                                                               false, nullptr));
}

// Lays the picture of the previous screen, or plain white, over the gallery; its depth of 10000 is
// above all other nodes made here. The picture is moved into the node, so a second start without a
// new one gets white.
void CGalleryScreen::AddOldVision() {
  if (m_previous) {
    auto vision = std::make_unique<CImageNode>(0, 0, 10000, CFilePath(), kBlendNormal, false);
    vision->SetPicture(std::move(m_previous));
    AddObject("OldVision", std::move(vision));
  } else {
    AddObject("OldVision", std::make_unique<CColorNode>(0, 0, 10000, kWidth, kHeight, 0xFFFFFFFFu, kBlendNormal));
  }
}

void CGalleryScreen::Clear() {
  // The screen can be cleared in the middle of a drag, when EndDrag has not yet given the mouse
  // back. The flag keeps the capture from being ended twice.
  if (m_captured) {
    GetInputSurroundings()->EndMouseCapture();
    m_captured = false;
  }
  m_previous.reset();
  CGameScreen::Clear();
}

// Holding Ctrl stretches the time passed to the base class, so what runs on the frame time goes
// faster while the code here needs no special case.
void CGalleryScreen::Update(uint32_t ms) { CGameScreen::Update(IsKeyDown(VK_CONTROL) ? ms * kFastForward : ms); }

void CGalleryScreen::OnEnterState(int state) {
  // Each return to idle releases the controls, so a notice or question that locked them needs no
  // unlock of its own.
  if (state == kStateIdle) UnlockControls();
  if (state == kStateClosing) Close("");
}

// -- The table ---------------------------------------------------------------------------------

bool CGalleryScreen::LoadTable() {
  m_table.Clear();
  // Any result but kLoaded counts as unread and makes Start write a new file. The saved copy is
  // synced in both cases, before AfterTableLoaded adds missing items.
  const bool read = m_table.Load(CFilePath(m_settings.tablePath), GetItemCount()) == CUnlockTable::kLoaded;
  SyncSavedTable();
  return read;
}

bool CGalleryScreen::SaveTable() { return m_table.Save(CFilePath(m_settings.tablePath)); }

// Gives a place to items the table does not know, for example after the definition file has grown:
// a table holding items 0 to 9 of 12 gets 10 and then 11 in its lowest empty cells. Once the table
// is full, the remaining items are left out.
void CGalleryScreen::AfterTableLoaded() {
  for (int item = 0; item < GetItemCount(); ++item) {
    if (!ContainsItem(item)) PutInFirstEmptyCell(item);
  }
}

bool CGalleryScreen::ContainsItem(int item) const {
  int page = 0;
  int cell = 0;
  return FindItem(item, page, cell);
}

// Searches all pages and stops at the first match. Index kCellsPerPage + 3 is reported as page 1,
// cell 3. The outputs are written on success alone, so callers must test the result before using
// them.
bool CGalleryScreen::FindItem(int item, int& page, int& cell) const {
  const Table& table = m_table.GetCells();
  for (int i = 0; i < CUnlockTable::kCellCount; ++i) {
    if (table[static_cast<size_t>(i)] == item) {
      page = i / kCellsPerPage;
      cell = i % kCellsPerPage;
      return true;
    }
  }
  return false;
}

// The result is an index into the whole table, not a cell of the shown page; -1 means that the
// table is full.
int CGalleryScreen::FindFirstEmptyCell() const {
  const Table& table = m_table.GetCells();
  for (int i = 0; i < CUnlockTable::kCellCount; ++i) {
    if (table[static_cast<size_t>(i)] == -1) return i;
  }
  return -1;
}

void CGalleryScreen::PutInFirstEmptyCell(int item) {
  const int cell = FindFirstEmptyCell();
  if (cell >= 0) m_table.GetCells()[static_cast<size_t>(cell)] = item;
}

// Takes a cell of the shown page. An empty cell, a cell out of range and a screen without a page
// all give -1, so callers can test for an item without checking the range first.
int CGalleryScreen::GetCellItem(int cell) const {
  if (cell < 0 || cell >= kCellsPerPage || m_currentPage < 0) return -1;
  return m_table.GetCells()[static_cast<size_t>(m_currentPage * kCellsPerPage + cell)];
}

// -- Pages and cells ---------------------------------------------------------------------------

void CGalleryScreen::SelectPage(int page) {
  if (page < 0 || page >= kPageCount) RaiseScriptInternalError(kGalleryScreenFile, kLinePage);
  // Choosing the shown page again redraws nothing; a changed cell has to be rebuilt with BuildCell
  // or FlashItem.
  if (page == m_currentPage) return;
  m_currentPage = page;
  SetInitialPage(page);
  m_overscroll = 0;
  RemoveObjects("PageTitle");
  auto title = std::make_unique<CImageNode>(256, 60, 50, CFilePath(m_settings.pageTitles[static_cast<size_t>(page)]),
                                            kBlendNormal, false);
  title->SetHitMode(kHitNone);
  AddCentred("PageTitle", std::move(title), 345, 73);
  // All tabs are unlocked before the loop locks the new page's tab, so the tab chosen last time
  // becomes usable again and the current one cannot be pressed.
  GetRoot().SendCommandTextByPath("Tab*", "#Unlock");
  GetRoot().AttachActionByPath("Tab*/Highlight", COpaqueAction(0, 0.0, false, nullptr));
  // The chosen tab goes to the front at 50 and the others fall back from 49 in their order: with
  // page 1 chosen, Tab01 gets 50, Tab00 49 and Tab02 48.
  int z = 49;
  for (int tab = 0; tab < kPageCount; ++tab) {
    CNodeBase* node = GetRoot().FindDescendant(Format("Tab%02d", tab));
    if (tab == page) {
      if (node) node->SetZ(50);
      GetRoot().SendCommandTextByPath(Format("Tab%02d", tab), "#Lock");
    } else if (node) {
      node->SetZ(z--);
    }
  }
  // The old nodes must go first because the new page reuses their names. Pieces named "Work..."
  // are left alone, which lets a piece rest on the pad while the player turns to another page and
  // drops it there.
  RemoveObjects("Info*");
  RemoveObjects("Data*");
  for (int cell = 0; cell < kCellsPerPage; ++cell) {
    const int item = GetCellItem(cell);
    // An empty cell gets no node at all, so a drop on it is found by coordinates in
    // FindEmptyCellAt and not by a hit test.
    if (item != -1) BuildCell(cell % kColumns, cell / kColumns, item);
  }
}

std::unique_ptr<CNodeBase> CGalleryScreen::MakeText(double x, double y, int z, const std::string& markup, float size) {
  auto text = std::make_unique<CTextNode>(x, y, z, 0, 0, markup);
  text->SetFixedWidth(false);
  text->SetFontSize(size);
  text->SetTypeEffect(1);
  text->SetTypeSpeed(0);
  text->SetTypeInterval(0);
  text->SetAntiAliasMode(3);
  // Labels lie over buttons; without this they could take the mouse from the control beneath.
  text->SetHitMode(kHitNone);
  return text;
}

std::unique_ptr<CNodeBase> MakeThumbnailCopy(double x, double y, int z, const CImage32& thumb) {
  auto image = std::make_unique<CImageNode>(x, y, z, CFilePath(), kBlendNormal, false);
  image->CreatePicture(kThumbWidth, kThumbHeight);
  if (CImage32* picture = image->GetOwnPicture()) {
    // Clears the 84 by 63 picture first, so that parts a smaller thumb does not cover hold zero
    // and not leftover memory. The node owns this picture and no longer needs the source once the
    // copy is made.
    picture->Fill(0, nullptr);
    BlitCopy(*picture, 0, 0, thumb, nullptr, nullptr);
  }
  return image;
}

// Places a node by its centre, replacing the position it was created with. The reference is taken
// before the pointer is moved away and is used for measuring once the node is in the tree. Halves
// are cut to whole pixels: a width of 45 around 65 starts at 43.
void CGalleryScreen::AddCentred(const std::string& path, std::unique_ptr<CNodeBase> node, int cx, int cy) {
  CNodeBase& added = *node;
  AddObject(path, std::move(node));
  const CIntSize size = added.GetSize();
  added.SetPosition(cx - size.width / 2, cy - size.height / 2);
}

// Builds the nodes of one cell on the shown page from the item's number, without reading or
// changing the table, so callers write the table themselves. A cell has two controls: pressing
// Frame picks the item up, pressing Thumb opens it. Column 1, row 1 lies at 175, 226. The caller
// must have removed an older cell of the same name.
void CGalleryScreen::BuildCell(int column, int row, int item) {
  if (column < 0 || column >= kColumns) RaiseScriptInternalError(kGalleryScreenFile, kLineColumn);
  if (row < 0 || row >= kRows) RaiseScriptInternalError(kGalleryScreenFile, kLineRow);
  const int cell = column + kColumns * row;
  const std::string n = CellName(cell);
  AddObject(n, std::make_unique<CNode>(58 + 117 * column, 111 + 115 * row, 100));
  auto frame = std::make_unique<CButtonNode>(0, 0, 10, CFilePath(), CCommandValue(), false, 0, kRepeatDelay,
                                             kRepeatInterval);
  frame->SetHandler(this, PackGalleryTag({kTagFrame, cell}));
  frame->SetListenerPriority(kCellPriority);
  AddObject(n + "/Frame", std::move(frame));
  AddObject(n + "/Frame/Image",
            std::make_unique<CImageNode>(0, 0, 10, CFilePath(GetPanelPicture(item)), kBlendNormal, false));
  auto number = MakeText(16, 91, 20, Format(kNumberMarkup, item + 1), 9);
  AddObject(n + "/Frame/Number", std::move(number));
  const std::string comment = GetCellComment(item);
  if (!comment.empty()) {
    auto text = MakeText(40, 90, 20, Cut256("<FONT color=white face='G'>%s", comment), 7);
    static_cast<CTextNode&>(*text).SetLineSpace(1);
    static_cast<CTextNode&>(*text).SetLineMin(0);
    AddCentred(n + "/Frame/Comment", std::move(text), 65, 95);
  }
  auto thumb = std::make_unique<CButtonNode>(0, 0, 0, CFilePath(), CCommandValue(), true, 0, kRepeatDelay,
                                             kRepeatInterval);
  thumb->SetHandler(this, PackGalleryTag({kTagThumb, cell}));
  thumb->SetListenerPriority(kCellPriority);
  // A picture in memory takes precedence over the file path. An item with neither is a fatal
  // script error, so a gallery has to supply a path for locked items too.
  const CImage32* picture = GetThumbImage(item);
  std::unique_ptr<CNodeBase> image;
  if (picture && picture->GetWidth() > 0) {
    image = MakeThumbnailCopy(12, 20, 0, *picture);
  } else {
    const std::string path = GetThumbPath(item);
    if (path.empty()) RaiseScriptInternalError(kGalleryScreenFile, kLineNoThumb);
    image = std::make_unique<CImageNode>(12, 20, 0, CFilePath(path), kBlendNormal, false);
  }
  AddObject(n + "/Thumb", std::move(thumb));
  AddObject(n + "/Thumb/Image", std::move(image));
  // A disabled item ends here without wave or focus mark. Its frame is already in place, so it can
  // still be dragged to another cell.
  if (!IsItemEnabled(item)) {
    GetRoot().SendCommandTextByPath(n + "/Thumb", "Disable");
    return;
  }
  if (m_settings.waveMarkers) {
    auto wave = std::make_unique<CClassNode>(0, 0, 5, CFilePath(kScriptPath), CCommandValue("@Wave"));
    wave->SetHitMode(kHitNone);
    AddObject(n + "/Thumb/Wave", std::move(wave));
    // The node is new, so the mark has to be shown again whenever a page change or a drop rebuilds
    // the marked item's cell.
    if (item == m_waveItem) GetRoot().SendCommandTextByPath(n + "/Thumb/Wave", "Show");
  }
  AddObject(n + "/Frame/Focus",
            std::make_unique<CClassNode>(0, 0, 15, CFilePath(kScriptPath), CCommandValue("@Focus")));
}

void CGalleryScreen::ShowBalloon(int cell) {
  if (cell < 0 || cell >= kCellsPerPage) RaiseScriptInternalError(kGalleryScreenFile, kLineBalloonCell);
  if (m_currentPage < 0 || m_currentPage >= kPageCount) RaiseScriptInternalError(kGalleryScreenFile, kLineBalloonPage);
  const std::string b = BalloonName(cell);
  // OnUnFocus asks a balloon to delete itself, and it may still be there when the pointer returns.
  // It is then turned back, as a second node of the same name must not be added.
  if (GetRoot().FindDescendant(b)) {
    GetRoot().SendCommandTextByPath(b, "Reverse");
    return;
  }
  const int item = GetCellItem(cell);
  // Items outside the list are not looked up; like items without text they get no balloon.
  const std::string comment = IsItem(item) ? GetBalloonComment(item) : std::string();
  if (comment.empty()) return;
  CNodeBase* n = GetRoot().FindDescendant(CellName(cell));
  if (!n) return;
  // The balloon is added at the top level so that its depth of 500 puts it over neighbouring cells
  // at 100, and it therefore needs the cell's global position. For the cell at 58, 111 it appears
  // at 150, 146.
  const CDoublePoint at = n->GetGlobalPosition();
  auto balloon = std::make_unique<CClassNode>(at.x + 92, at.y + 35, 500, CFilePath(kScriptPath),
                                              CCommandValue("@Config_Balloon"));
  balloon->SetHitMode(kHitNone);
  AddObject(b, std::move(balloon));
  AddObject(b + "/Back", std::make_unique<CImageNode>(-11, -98, 0, CFilePath("System/balloon_base.png"),
                                                      kBlendNormal, false));
  const std::string logo = GetBalloonLogo(cell);
  if (!logo.empty()) {
    AddCentred(b + "/Back/Logo", std::make_unique<CImageNode>(0, 0, 0, CFilePath(logo), kBlendNormal, false), 70, 36);
  }
  auto text = MakeText(0, 32, 10, Cut256("<FONT size=12 face='G'>%s", comment), 16);
  static_cast<CTextNode&>(*text).SetLineSpace(1);
  static_cast<CTextNode&>(*text).SetLineMin(0);
  AddCentred(b + "/Back/Comment", std::move(text), 70, 60);
}

// -- Helpers ------------------------------------------------------------------------------------

void CGalleryScreen::SetWaveItem(int item) {
  if (item == m_waveItem) return;
  m_waveItem = item;
  // Marks are cleared on the whole page before the new one is shown. An item on another page is
  // just remembered, and BuildCell shows its mark when that page opens.
  HideWaves();
  for (int cell = 0; cell < kCellsPerPage; ++cell) {
    if (GetCellItem(cell) == item) GetRoot().SendCommandTextByPath(CellName(cell) + "/Thumb/Wave", "Show");
  }
}

void CGalleryScreen::HideWaves() { GetRoot().SendCommandTextByPath("*/Thumb/Wave", "Hide"); }

int CGalleryScreen::FocusItem(int item) {
  if (item == -1) return -1;
  int page = 0;
  int cell = 0;
  if (!FindItem(item, page, cell)) return 0;
  // An item on another page gets no focus, and the page is not turned for it.
  if (page != m_currentPage) return page;
  auto* thumb = dynamic_cast<CButtonNode*>(GetRoot().FindDescendant(CellName(cell) + "/Thumb"));
  if (!thumb) RaiseScriptInternalError(kGalleryScreenFile, kLineFocusItem);
  thumb->SetFocus();
  thumb->RequestHoverTest();
  return 1;
}

void CGalleryScreen::FlashItem(int item) {
  for (int cell = 0; cell < kCellsPerPage; ++cell) {
    if (GetCellItem(cell) != item) continue;
    // The cell is rebuilt and not just covered, so a new thumbnail, text or enabled state appears
    // under the flash. The balloon goes too, as it may show the old text. The flash picture then
    // fades out within 500 ms.
    RemoveObjects(CellName(cell));
    RemoveObjects(BalloonName(cell));
    BuildCell(cell % kColumns, cell / kColumns, item);
    const std::string flash = CellName(cell) + "/Flash";
    AddObject(flash, std::make_unique<CImageNode>(0, 0, 100, CFilePath("System/flash_panel.png"), kBlendNormal, false));
    GetRoot().AttachActionByPath(flash, COpaqueAction(kFlashMs, 0.0, false, EaseAccN<2>));
  }
}

void CGalleryScreen::LockControls() {
  // The pattern "*" stands for the top level alone, so the nested controls of the cells need paths
  // of their own.
  for (const char* path : {"*", "*/Frame", "*/Frame/Focus", "*/Thumb"}) GetRoot().SendCommandTextByPath(path, "#Lock");
}

void CGalleryScreen::UnlockControls() {
  for (const char* path : {"*", "*/Frame/Focus", "*/Thumb", "*/Frame"}) {
    GetRoot().SendCommandTextByPath(path, "#Unlock");
  }
  // Unlocking "*" has also freed the tab of the shown page, which has to stay locked.
  if (m_currentPage >= 0) GetRoot().SendCommandTextByPath(Format("Tab%02d", m_currentPage), "#Lock");
}

// Finds pieces resting on the pad as well as the one being dragged. While there is one, its item
// is missing from the table.
bool CGalleryScreen::HasWorkPieces() {
  bool found = false;
  GetRoot().VisitByPath("Work*", [&found](CNodeBase&) {
    found = true;
    return true;
  });
  return found;
}

void CGalleryScreen::EnableSideButtons(bool enable) {
  for (const char* path : {"Projector", "PanelSave", "Exit", "Pad"}) {
    GetRoot().SendCommandTextByPath(path, enable ? "Enable" : "Disable");
  }
}

// Keys and the wheel act by pushing the button on screen, so they take the same way through its
// order as a click.
void CGalleryScreen::PushButton(const std::string& path) { GetRoot().SendCommandTextByPath(path, "ButtonPush"); }

// -- Commands ----------------------------------------------------------------------------------

void CGalleryScreen::OnCommand(const CCommandValue& command) {
  const std::string& name = command.GetName();
  // The three control commands are obeyed in every state. Other names count in the idle state or
  // as an answer to the table question, and are dropped during a drag, a notice or the closing.
  if (name == "ControlLock") {
    LockControls();
  } else if (name == "ControlRelease") {
    UnlockControls();
  } else if (name == "ControlKillHighlight") {
    HideWaves();
  } else if (GetState() == kStateIdle) {
    HandleCommand(name);
  } else if (GetState() == kStateTableCaution) {
    HandleTableCaution(name);
  }
}

void CGalleryScreen::HandleCommand(const std::string& name) {
  if (name == "Page00" || name == "Page01" || name == "Page02") {
    // The comparison above guarantees the length and a digit at index 5: "Page02" gives 2.
    SelectPage(name[5] - '0');
  } else if (name == "SelectProjector") {
    OpenProjector();
  } else if (name.rfind("SelectPanel", 0) == 0) {
    OnSelectPanel(name);
  } else if (name == "SaveTable") {
    // After a failed write the state and the saved copy stay as they are, so the changes still
    // count as unsaved on exit.
    if (SaveTable()) {
      ChangeStateWithName(kStateTableSaved, "BeginCaution_TableSaving");
      SyncSavedTable();
    }
  } else if (name == "Exit") {
    OnExitCommand();
  }
}

// A number that names no item (past the list, or no number at all) is ignored.
void CGalleryScreen::OnSelectPanel(const std::string& name) {
  // The prefix "SelectPanel" is 11 characters long, so "SelectPanel07" yields "07" and item 7. The
  // caller has checked the prefix, which keeps the start within the string; a missing number gives
  // a short text that the next line refuses.
  const std::string digits = name.substr(11, 2);
  if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return;
  const int item = (digits[0] - '0') * 10 + (digits[1] - '0');
  if (IsItem(item)) OpenItem(item);
}

void CGalleryScreen::OnExitCommand() {
  // An item on a piece has no cell, so leaving now would close the gallery with that item missing
  // from the table.
  if (HasWorkPieces()) return;
  if (IsTableChanged()) {
    ChangeStateWithName(kStateTableCaution, "BeginCaution_TableNoSave");
    return;
  }
  OnExit();
  ChangeStateWithName(kStateClosing, "Exit");
}

void CGalleryScreen::HandleTableCaution(const std::string& name) {
  // Both answers close the screen and differ in whether the table is written. Other names leave
  // the question open.
  if (name == "Yes") {
    SaveTable();
    SyncSavedTable();
    GetRoot().SendCommandTextByPath("Caution/Yes", "ButtonPress");
    ChangeStateWithName(kStateClosing, "TableSaveOK");
  } else if (name == "No") {
    GetRoot().SendCommandTextByPath("Caution/No", "ButtonPress");
    ChangeStateWithName(kStateClosing, "TableSaveNO");
  }
}

// -- Control events ------------------------------------------------------------------------------

void CGalleryScreen::OnFocus(intptr_t packed) {
  const CGalleryControlTag tag = UnpackGalleryTag(packed);
  if (tag.kind < 1 || tag.kind > 5) RaiseScriptInternalError(kGalleryScreenFile, kLineFocusTag);
  // Focus on anything but a thumb clears the focused item; the thumb case sets it again below.
  m_focusedItem = -1;
  if (tag.kind == kTagFrame) ShowBalloon(tag.index);
  if (tag.kind != kTagThumb) return;
  ShowBalloon(tag.index);
  m_focusedItem = GetCellItem(tag.index);
  GetRoot().SendCommandTextByPath(CellName(tag.index) + "/Frame/Focus", "Show");
}

void CGalleryScreen::OnUnFocus(intptr_t packed) {
  const CGalleryControlTag tag = UnpackGalleryTag(packed);
  if (tag.kind < 1 || tag.kind > 5) RaiseScriptInternalError(kGalleryScreenFile, kLineUnFocusTag);
  if (tag.kind != kTagFrame && tag.kind != kTagThumb) return;
  // The balloon is sent a command and not removed, which leaves its end to its own script and lets
  // ShowBalloon turn it back. For a cell without a balloon the path matches nothing.
  GetRoot().SendCommandTextByPath(BalloonName(tag.index), "Delete");
  if (tag.kind == kTagThumb) GetRoot().SendCommandTextByPath(CellName(tag.index) + "/Frame/Focus", "Hide");
}

void CGalleryScreen::OnDown(intptr_t packed) {
  const CGalleryControlTag tag = UnpackGalleryTag(packed);
  if (tag.kind < 1 || tag.kind > 5) RaiseScriptInternalError(kGalleryScreenFile, kLinePressTag);
  // A press during a drag, a notice or a question must not start a second action.
  if (GetState() != kStateIdle) return;
  if (tag.kind == kTagFrame) {
    // BeginDrag relies on the piece name that the pick-up sets, and does nothing if the cell or
    // piece was not found.
    PickUpFromCell(tag.index);
    BeginDrag();
  } else if (tag.kind == kTagThumb) {
    const int item = GetCellItem(tag.index);
    // The mark moves to the pressed item before OpenItem, which may push another screen over this
    // one.
    m_waveItem = item;
    HideWaves();
    GetRoot().SendCommandTextByPath(CellName(tag.index) + "/Thumb/Wave", "Show");
    if (IsItem(item)) OpenItem(item);
  } else if (tag.kind == kTagPiece) {
    PickUpFromPad(tag.index);
    BeginDrag();
  }
}

// -- Drag and drop ------------------------------------------------------------------------------

void CGalleryScreen::BeginDrag() {
  if (m_draggedPiece.empty()) return;
  // The flag pairs one begin with one end, which comes from EndDrag or, if the screen goes away
  // first, from Clear.
  if (!m_captured) GetInputSurroundings()->BeginMouseCapture();
  m_captured = true;
  GetRoot().SendCommandTextByPath("Pad", "Disable");
  ChangeState(kStateDragging);
}

void CGalleryScreen::AddPieceThumb(const std::string& piece, int item) {
  // Chooses the picture as BuildCell does. The offsets are those of the cell less 53, the distance
  // of a piece's origin from the cell's corner: 12 - 53 = -41 and 20 - 53 = -33.
  const CImage32* picture = IsItem(item) ? GetThumbImage(item) : nullptr;
  if (picture && picture->GetWidth() > 0) {
    AddObject(piece + "/Thumb", MakeThumbnailCopy(-41, -33, 0, *picture));
    return;
  }
  const std::string path = IsItem(item) ? GetThumbPath(item) : std::string();
  if (path.empty()) RaiseScriptInternalError(kGalleryScreenFile, kLinePieceThumb);
  AddObject(piece + "/Thumb", std::make_unique<CImageNode>(-41, -33, 0, CFilePath(path), kBlendNormal, false));
}

void CGalleryScreen::PickUpFromCell(int cell) {
  if (cell < 0 || cell >= kCellsPerPage) RaiseScriptInternalError(kGalleryScreenFile, kLinePickUp);
  CNodeBase* n = GetRoot().FindDescendant(CellName(cell));
  if (!n) return;
  const CDoublePoint at = n->GetGlobalPosition();
  // The origin of a piece lies 53 pixels right of and below the cell's corner, so cell 0 at 58,
  // 111 gives a piece at 111, 164. Its panel, number and comment are shifted back by 53 and appear
  // exactly where the cell showed them.
  const int x = static_cast<int>(at.x) + 53;
  const int y = static_cast<int>(at.y) + 53;
  const int item = GetCellItem(cell);
  // Serials count up from 100 and are not reused until the next start, so Work0100 and Work0101
  // can lie on the pad together. The tag carries the serial, by which OnDown finds the piece
  // again.
  const int serial = m_workSerial++;
  const std::string piece = Format("Work%04d", serial);
  auto button = std::make_unique<CButtonExNode>(x, y, 200, CFilePath(kScriptPath), CCommandValue("@WorkPanel"), true,
                                                0, 0, 0, CButtonExLook());
  button->SetHandler(this, PackGalleryTag({kTagPiece, serial}));
  button->SetAlpha(0.51);
  AddObject(piece, std::move(button));
  // Once the table cell is emptied below, this entry is the record of which item the piece
  // carries.
  m_pieceItems[serial] = item;
  AddObject(piece + "/Panel",
            std::make_unique<CImageNode>(-53, -53, 10, CFilePath(GetPanelPicture(item)), kBlendNormal, false));
  AddPieceThumb(piece, item);
  AddObject(piece + "/Number", MakeText(-37, 38, 20, Format(kNumberMarkup, item + 1), 9));
  const std::string comment = GetCellComment(item);
  if (!comment.empty()) {
    AddCentred(piece + "/Comment", MakeText(-13, 43, 20, Cut256("<FONT color=white face='G'>%s", comment), 7), 12, 42);
  }
  if (m_settings.waveMarkers && item == m_waveItem) {
    auto wave = std::make_unique<CClassNode>(-12, -19, 5, CFilePath(kScriptPath), CCommandValue("@Wave"));
    AddObject(piece + "/Thumb/Wave", std::move(wave));
    GetRoot().SendCommandTextByPath(piece + "/Thumb/Wave", "Show");
  }
  int mouseX = 0;
  int mouseY = 0;
  GetInputSurroundings()->GetCursorPosition(mouseX, mouseY);
  // Keeps the grip point: a piece at x 111 taken with the mouse at 100 has an offset of 11, so
  // moving the mouse to 130 puts it at 141 without a jump.
  m_offsetX = x - mouseX;
  m_offsetY = y - mouseY;
  m_draggedSerial = serial;
  m_draggedPiece = piece;
  m_dragSource = kFromCell;
  m_sourceCell = cell;
  RemoveObjects(CellName(cell));
  RemoveObjects(BalloonName(cell));
  // Marks the source cell as free, so the piece can be dropped back on it like on any empty cell.
  // The item was read above, since this overwrites it.
  GetTable()[static_cast<size_t>(m_currentPage * kCellsPerPage + cell)] = -1;
  FollowMouse(mouseX, mouseY);
  LockControls();
}

void CGalleryScreen::PickUpFromPad(int serial) {
  const std::string piece = Format("Work%04d", serial);
  CNodeBase* node = GetRoot().FindDescendant(piece);
  if (!node) return;
  node->SetZ(200);
  GetRoot().SendCommandTextByPath(piece, "ToBig");
  const CDoublePoint at = node->GetPosition();
  // A piece caught while still flying back is outside the pad; the resting place noted earlier is
  // then kept for the next return.
  if (InPad(static_cast<int>(at.x), static_cast<int>(at.y))) {
    m_padX = static_cast<int>(at.x);
    m_padY = static_cast<int>(at.y);
  }
  int mouseX = 0;
  int mouseY = 0;
  GetMousePosition(mouseX, mouseY);
  m_offsetX = static_cast<int>(at.x) - mouseX;
  m_offsetY = static_cast<int>(at.y) - mouseY;
  m_draggedPiece = piece;
  m_draggedSerial = serial;
  m_dragSource = kFromPad;
  // A piece from the pad left its cell in an earlier drag, so the table is not touched here and no
  // source cell exists.
  m_sourceCell = -1;
  FollowMouse(mouseX, mouseY);
  LockControls();
}

void CGalleryScreen::FollowMouse(int x, int y) {
  if (CNodeBase* piece = GetRoot().FindDescendant(m_draggedPiece)) piece->SetPosition(x + m_offsetX, y + m_offsetY);
}

void CGalleryScreen::EndDrag() {
  if (GetState() != kStateDragging) return;
  UnlockControls();
  // Four cases are tried in order: the piece's position in the pad lets it rest there, an occupied
  // cell under the mouse sends it back, an empty cell around the piece's position takes it, and
  // anywhere else sends it back.
  CNodeBase* piece = GetRoot().FindDescendant(m_draggedPiece);
  const CDoublePoint at = piece ? piece->GetPosition() : CDoublePoint{};
  const int px = static_cast<int>(at.x);
  const int py = static_cast<int>(at.y);
  if (!piece) {
    // The piece is gone: nothing to place.
  } else if (InPad(px, py)) {
    piece->SetPosition(px, py);
    GetRoot().SendCommandTextByPath(m_draggedPiece, "ToSmall");
  } else if (HitTestCell() >= 0) {
    ReturnPiece();
  } else if (const int cell = FindEmptyCellAt(px, py); cell >= 0) {
    DropIntoCell(cell);
  } else {
    ReturnPiece();
  }
  ChangeState(kStateIdle);
  // Projector, save and exit stay disabled while a piece is on the pad, because the table then
  // lacks its item.
  EnableSideButtons(!HasWorkPieces());
  // Cleared last, since DropIntoCell and ReturnPiece still find the piece by this name.
  // OnMessageAfter takes an empty name to mean that nothing is held.
  m_draggedPiece.clear();
  if (m_captured) GetInputSurroundings()->EndMouseCapture();
  m_captured = false;
}

int CGalleryScreen::HitTestCell() {
  const std::string hit = GetHitNameAtMouse();
  for (int cell = 0; cell < kCellsPerPage; ++cell) {
    // A hit on a child counts for its cell, so "Data03/Thumb/Image" gives cell 3.
    if (IsSameOrSubPath(CellName(cell), hit)) return GetCellItem(cell) != -1 ? cell : -1;
  }
  return -1;
}

int CGalleryScreen::FindEmptyCellAt(int x, int y) const {
  for (int cell = 0; cell < kCellsPerPage; ++cell) {
    if (GetCellItem(cell) != -1) continue;
    const int column = cell % kColumns;
    const int row = cell / kColumns;
    // Each cell accepts a square of 107 pixels: x 62 to 168 and y 94 to 200 for the first, x 179
    // to 285 and y 209 to 315 for column 1, row 1. The gaps between them accept nothing. A piece
    // let go where it was picked up, at 111, 164, falls into its own cell.
    if (x >= 62 + 117 * column && x < 169 + 117 * column && y >= 94 + 115 * row && y < 201 + 115 * row) return cell;
  }
  return -1;
}

void CGalleryScreen::DropIntoCell(int cell) {
  if (cell < 0 || cell >= kCellsPerPage) RaiseScriptInternalError(kGalleryScreenFile, kLineDrop);
  // The item has to be read before its entry is erased, and the cell is then built from it. The
  // drop goes to the page shown now, which for a piece from the pad may differ from the one it
  // came from.
  const int item = m_pieceItems[m_draggedSerial];
  RemoveObjects(m_draggedPiece);
  m_pieceItems.erase(m_draggedSerial);
  GetTable()[static_cast<size_t>(m_currentPage * kCellsPerPage + cell)] = item;
  BuildCell(cell % kColumns, cell / kColumns, item);
  PlayClick();
}

void CGalleryScreen::PlayClick() {
  // A screen that is on no stack has no sound channels, so it stays silent.
  CScreenStack* stack = GetOwner();
  if (!stack) return;
  CSoundChannelGroup& se = stack->GetSoundChannels().GetGroup(kSoundGroupSe);
  se.Load(kDropSoundChannel, CFilePath(kDropSound));
  se.Play(kDropSoundChannel, false, 1.0f, 0.0f, 1.0f);
}

void CGalleryScreen::PlayChoiceSound() {
  CScreenStack* stack = GetOwner();
  if (!stack) return;
  CSoundChannelGroup& system = stack->GetSoundChannels().GetGroup(kSoundGroupSystem);
  system.Load(0, CFilePath(kChoiceSound));
  system.Play(0, false, 1.0f, 0.0f, 1.0f);
}

void CGalleryScreen::ReturnPiece() {
  if (m_dragSource == kFromCell) {
    const int item = m_pieceItems[m_draggedSerial];
    RemoveObjects(m_draggedPiece);
    m_pieceItems.erase(m_draggedSerial);
    // The shown page is still the one the piece was taken from, because page commands are ignored
    // during a drag.
    GetTable()[static_cast<size_t>(m_currentPage * kCellsPerPage + m_sourceCell)] = item;
    BuildCell(m_sourceCell % kColumns, m_sourceCell / kColumns, item);
  } else if (m_dragSource == kFromPad) {
    CNodeBase* piece = GetRoot().FindDescendant(m_draggedPiece);
    if (!piece) return;
    // The piece flies to its remembered place on the pad in 300 ms while it turns opaque and
    // shrinks to half size. It keeps its node and its entry in m_pieceItems, so it can be picked
    // up again.
    piece->AttachAction(CMoveAction::CMoveActionTo(kFlyBackMs, m_padX, m_padY, EaseAccSig));
    piece->AttachAction(COpaqueAction(kFlyBackMs, 1.0, false, nullptr));
    piece->AttachAction(CZoomAction(kFlyBackMs, 0.5, 0.5, EaseAccSig));
  }
}

// -- Window messages ------------------------------------------------------------------------------

int CGalleryScreen::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class sees the message first, and what it reports as handled does not reach the
  // gallery's own keys, wheel or drag.
  const int handled = CGameScreen::OnMessage(window, message, wParam, lParam);
  if (handled) return handled;
  return OnMessageAfter(window, message, wParam, lParam);
}

bool CGalleryScreen::IsHitInCaution() { return IsSameOrSubPath("Caution", GetHitNameAtMouse()); }

int CGalleryScreen::OnMessageAfter(HWND /*window*/, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  const int state = GetState();
  // Tested before the state switch so that letting go of the button ends the drag first. EndDrag
  // itself checks that a drag is running.
  if (message == WM_LBUTTONUP && !m_draggedPiece.empty() && state >= kStateIdle && state <= kStateTableCaution) {
    EndDrag();
    return 0;
  }
  switch (state) {
    case kStateIdle: return OnIdleMessage(message, wParam);
    case kStateDragging:
      if (message == WM_MOUSEMOVE) {
        int x = 0;
        int y = 0;
        GetMousePosition(x, y);
        FollowMouse(x, y);
      }
      break;
    case kStateTableSaved:
      if (IsDismissal(message, wParam, true)) ChangeStateWithName(kStateIdle, "EndCaution");
      break;
    case kStateTableCaution: AnswerNoByMessage(message, wParam, true); break;
    default: break;
  }
  return 0;
}

bool CGalleryScreen::AnswerNoByMessage(UINT message, WPARAM wParam, bool deleteKeyAnswers) {
  // A left click inside the question is left to its own buttons; outside it counts as No. The
  // result tells the caller whether the message was used up as an answer.
  const bool answers =
      IsDismissal(message, wParam, deleteKeyAnswers) && !(message == WM_LBUTTONDOWN && IsHitInCaution());
  if (answers) PushButton("Caution/No");
  return answers;
}

void CGalleryScreen::CancelCaution() {
  HideWaves();
  PopStateWithName("CancelCaution");
}

void CGalleryScreen::FocusCautionYes() {
  // The button is focused for keyboard users; with the mouse the focus is left where it is.
  if (GetInputSurroundings()->IsKeyboardInput()) GetRoot().SendCommandTextByPath("Caution/Yes", "ButtonFocus");
}

void CGalleryScreen::RefocusWaveItem() {
  if (m_waveItem == -1) return;
  FocusItem(m_waveItem);
  ClearWaveItem();
}

int CGalleryScreen::OnIdleMessage(UINT message, WPARAM wParam) {
  if (message == WM_RBUTTONDOWN) {
    PushButton("Exit");
  } else if (message == WM_MOUSEWHEEL) {
    OnWheelInIdle(WheelSteps(wParam));
  } else if (message == WM_ENGINE_KEYDOWN) {
    const int key = static_cast<int>(wParam);
    if (IsExitKey(key)) {
      PushButton("Exit");
    } else if (key >= '1' && key <= '9') {
      // Key '1' pushes Tab00 and '3' pushes Tab02. AddButtons makes no tab for numbers from
      // kPageCount on, so higher digits reach no button. Codes 97 to 105 map the same way, 98 to
      // Tab01.
      PushButton(Format("Tab%02d", key - '1'));
    } else if (key >= 97 && key <= 105) {
      PushButton(Format("Tab%02d", key - 97));
    }
  }
  return 0;
}

void CGalleryScreen::OnWheelInIdle(int steps) {
  if (steps == 0) return;
  // Turning on at either end leaves the page alone and is counted. The count starts anew with each
  // page change, so going back one page takes away the earlier turns.
  if ((m_currentPage == 0 && steps > 0) || (m_currentPage == kPageCount - 1 && steps < 0)) {
    if (++m_overscroll > kOverscrollLimit) PushButton("Exit");
    return;
  }
  // One message moves a single page however many notches it carries: from page 0, steps of -3 lead
  // to page 1. Turning up goes back, turning down goes on.
  int target = m_currentPage + (steps > 0 ? -1 : 1);
  if (target < 0) target = 0;
  if (target > kPageCount - 1) target = kPageCount - 1;
  if (target != m_currentPage) PushButton(Format("Tab%02d", target));
}

}  // namespace kvq
