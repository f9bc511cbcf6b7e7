/*
 * Sets up process-wide text state for checking one script and answers what a game folder holds.
 * The constructor installs the game's text and balloon makers and the destructor gives the former
 * ones back, so an object brackets one whole check. IsStartedAtMain, ReadGameText and
 * LoadDefinitions resolve names under whichever base root is current, so their caller has to hold
 * a CBaseRoot around them; HoldsFile sets the game's root itself, since it is asked while the
 * script's root is in force. After WatchNamedFiles, each file name that reaches the listener
 * passes through WarnOfMissingFile to HoldsFile, and misses are written to m_err.
 */
#include "tools/kvqscript/game_data_check.h"

#include <functional>
#include <string>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/pack_archive.h"
#include "foundation/text_reader.h"
#include "game/scenario/flow_file_reader.h"
#include "game/screens/play_screen.h"
#include "game/screens/title_screen.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "script/compiler/balloon_node_maker.h"
#include "script/compiler/text_node_maker.h"
#include "text/balloon_node_factory.h"
#include "text/balloon_padding_table.h"
#include "text/font_definitions.h"
#include "text/text_node_factory.h"
#include "text/text_style.h"
#include "tools/kvqscript/base_root.h"
#include "tools/kvqscript/loose_script_loader.h"
#include "tools/kvqscript/scenario_markup_check.h"

namespace kvq {

namespace {

namespace fs = std::filesystem;

// One of the game's optional definition files: its loose text when the folder holds it (a
// source folder), else the archive entry that the game reads.
void LoadDefinition(const char* file, const std::function<void(CTextReader&)>& parse,
                    const std::function<void(const CFilePath&)>& load) {
  std::string name = file;
  ToBackslashes(name);
  const CFilePath path(std::string(kBaseRootToken) + "\\" + name);
  std::string text;
  // Loose text wins over an archive entry of the same name. With neither, no callback runs and the
  // table keeps what it held.
  if (ReadLooseText(path, text)) {
    CTextReader reader(text, true);
    reader.SetOperators(InitDefaultOperators());
    const CReadingPlace place(CFilePath(name), &reader);
    const CErrorPlaceScope scope(place);
    parse(reader);
  } else if (ArchiveEntryExists(path)) {
    load(path);
  }
}

}  // namespace

// An empty game name skips fs::absolute, so that m_game stays empty and HasGame false. The
// previous makers are fetched in the initializer list, before the body replaces them.
CGameDataCheck::CGameDataCheck(const std::string& game, const fs::path& script, std::ostream& err)
    : m_game(game.empty() ? fs::path() : fs::absolute(game).lexically_normal()),
      m_script(script),
      m_err(err),
      m_previousTextMaker(GetTextNodeMaker()),
      m_previousBalloonMaker(GetBalloonNodeMaker()) {
  // Static, because the registered pointers have to stay valid after the constructor returns.
  static const CTextNodeFactory textMaker;
  static const CBalloonNodeFactory balloonMaker;
  SetTextNodeMaker(&textMaker);
  SetBalloonNodeMaker(&balloonMaker);
  if (HasGame()) {
    // Archives are indexed by their path under the root, which names another folder now.
    ClearPackIndexCaches();
  } else {
    // Markup is read all the same: only the game could tell its styles (and its faces, which
    // any name passes while no Font.def is loaded).
    GetTextStyleTable().SetAnyNameTaken(true);
  }
}

CGameDataCheck::~CGameDataCheck() {
  // An object that never watched has an empty m_previousListener; without this test it would put
  // that over the listener the thread has.
  if (m_watching) SetNamedFileListener(std::move(m_previousListener));
  SetTextNodeMaker(m_previousTextMaker);
  SetBalloonNodeMaker(m_previousBalloonMaker);
  GetTextStyleTable().SetAnyNameTaken(false);
  // The definition tables are shared by the process, so a later check would otherwise find this
  // game's fonts, styles and paddings in them.
  if (HasGame()) {
    ClearFontDefinitions();
    GetTextStyleTable().Clear();
    CBalloonPaddingTable::Get().Clear();
    ClearPackIndexCaches();
  }
}

// For /w/sc/ch1.txt this is /w/ with a game and /w/sc/ without one. The script's path has to be
// absolute, or the parent folders may come out empty.
std::string CGameDataCheck::GetScriptRoot() const {
  const fs::path folder = m_script.parent_path();
  return (HasGame() ? folder.parent_path() : folder).string() + "/";
}

// Splits the path at the same place as GetScriptRoot, so root and name together lead back to the
// script; a change to one needs the same change in the other.
CFilePath CGameDataCheck::GetScriptPath() const {
  std::string relative = m_script.filename().string();
  if (HasGame()) relative = m_script.parent_path().filename().string() + "\\" + relative;
  return CFilePath(std::string(kBaseRootToken) + "\\" + Utf8ToSjis(relative));
}

bool CGameDataCheck::IsStartedAtMain() const {
  if (!HasGame()) return false;
  const auto rooted = [](const std::string& path) { return CFilePath(std::string(kBaseRootToken) + "\\" + path); };
  // The comparison is by name under the root and ignores case, so a script kept outside the game
  // folder matches when its folder and file name do.
  const std::string script = GetScriptPath().GetLowerFullPath();
  for (const char* start : {kTitleScriptPath, kShortTitleScriptPath, CPlayScreen::kMenuScriptPath}) {
    std::string path = start;
    ToBackslashes(path);
    if (rooted(path).GetLowerFullPath() == script) return true;
  }
  std::string text;
  if (!ReadLooseText(rooted("System\\Scene.txt"), text)) return false;
  // The flow file's own mistakes are its own check's: here it only tells what the game plays.
  const MessageBoxPresenter previous = SetMessageBoxPresenter([](const std::string&, const std::string&, unsigned) { return IDOK; });
  FlowStatements nodes;
  try {
    CFlowFileReader().Parse(text, std::string(kBaseRootToken) + "\\System\\", nodes);
  } catch (const CException&) {
    // Parse may have added entries before it threw; a half-read list must not count as what the
    // game plays.
    nodes.clear();
  }
  SetMessageBoxPresenter(previous);
  // The silenced fault's detail would otherwise be left behind for the next box to print as its
  // own.
  ClearErrorDetail();
  for (const auto& node : nodes) {
    const auto* entry = dynamic_cast<const CFlowScenarioEntry*>(node.get());
    if (entry && entry->GetPath().GetLowerFullPath() == script) return true;
  }
  return false;
}

bool CGameDataCheck::ReadGameText(const std::string& file, std::string& text) const {
  std::string name = file;
  ToBackslashes(name);
  const CFilePath path(std::string(kBaseRootToken) + "\\" + name);
  if (ReadLooseText(path, text)) return true;
  if (!ArchiveEntryExists(path)) return false;
  CFileStream stream;
  if (stream.Load(path, false) != 0) return false;
  // Copied out, because the stream and its data end with this function.
  text.assign(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
  return true;
}

void CGameDataCheck::LoadDefinitions() {
  LoadDefinition(
      "System/Font.def",
      [](CTextReader& reader) {
        ClearFontDefinitions();
        ParseFontDefinitions(reader);
        // Set last, so that a parse that throws does not get here. While it is off, any face name
        // passes.
        GetFontDefinitionTable().loaded = true;
      },
      &LoadFontDefinitions);
  LoadDefinition(
      "System/TextStyle.def",
      [](CTextReader& reader) {
        GetTextStyleTable().Clear();
        GetTextStyleTable().Parse(reader);
      },
      [](const CFilePath& path) { GetTextStyleTable().Load(path); });
  LoadDefinition(
      "System/BalloonPadding.def",
      [](CTextReader& reader) {
        CBalloonPaddingTable::Get().Clear();
        ParseBalloonPadding(reader);
      },
      &LoadBalloonPadding);
}

void CGameDataCheck::WatchNamedFiles() {
  if (!HasGame()) return;
  // The lambda holds this, so the listener has to come off before the object is gone, which the
  // destructor sees to. Call this at most once: a second call would save the object's own lambda
  // as the previous listener.
  m_previousListener = SetNamedFileListener([this](const CFilePath& path) { WarnOfMissingFile(path); });
  m_watching = true;
}

bool CGameDataCheck::CheckScenarioText(const CScriptClass& scenario) const {
  return CheckScenarioMarkup(scenario, m_err);
}

bool CGameDataCheck::HoldsFile(const CFilePath& path) const {
  // An empty name stands for no file (a button without a sound, say).
  if (path.GetFileName().empty()) return true;
  // The path is the same under the game's root as under the script's.
  const CBaseRoot root(GetGameRoot());
  // Both lookups are done before root's destructor puts the script's root back for the compiler.
  return FileExists(path) || ArchiveEntryExists(path);
}

void CGameDataCheck::WarnOfMissingFile(const CFilePath& path) {
  if (HoldsFile(path)) return;
  std::string file;
  int line = 0;
  const std::string place = GetCurrentErrorPlace(file, line) ? file + ":" + std::to_string(line) + ": " : "";
  const std::string warning = place + "the game holds no \"" + ErrorPlaceName(path) + "\"";
  if (m_warned.insert(warning).second) m_err << "warning: " << warning << "\n";
}

}  // namespace kvq
