#pragma once

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "foundation/file_path.h"
#include "foundation/named_files.h"

namespace kvq {

class CBalloonNodeMaker;
class CScriptClass;
class CTextNodeMaker;

// What kvqscript checks a script against. The text and balloon makers are the game's. With a
// game folder (its source folders of loose UTF-8 files, or the archives that kvqpack made of
// them) markup, styles and faces are checked with its System/Font.def, System/TextStyle.def and
// System/BalloonPadding.def, and every file a command names that the game does not hold is a
// warning line. Without one, markup and the words that need no game data (balloon shapes among
// them) are still refused, while any style and face name is taken. The makers, the listener of
// the thread and the style table's strictness are given back at the end.
class CGameDataCheck {
 public:
  // game is the game folder, or empty for none; script the file being checked.
  CGameDataCheck(const std::string& game, const std::filesystem::path& script, std::ostream& err);
  ~CGameDataCheck();
  CGameDataCheck(const CGameDataCheck&) = delete;
  CGameDataCheck& operator=(const CGameDataCheck&) = delete;

  bool HasGame() const { return !m_game.empty(); }
  // The game folder, ending in "/".
  std::string GetGameRoot() const { return m_game.string() + "/"; }
  // The folder that stands for the engine's base root while the script compiles, ending in
  // "/". With a game it is the folder above the script's: a game's folders are one deep (each
  // is an archive), so the script's folder is its archive's and the files it names are looked
  // up in the game as the game would look them up, wherever the source lies.
  std::string GetScriptRoot() const;
  // The script as the engine names it under that root ("sc\\ch1.txt" with a game).
  CFilePath GetScriptPath() const;

  // Under the game root: whether the game starts the script at its page Main, as its title, its
  // play screen's menu or an entry of its flow file (a flow file it cannot read plays nothing).
  bool IsStartedAtMain() const;
  // Under the game root: the Shift_JIS text of one of the game's files (as "System/Save.def"),
  // loose in a source folder or in its archive; false when the game does not hold it.
  bool ReadGameText(const std::string& file, std::string& text) const;
  // Reads the game's text definitions under the game root; a fault shows the file's box.
  void LoadDefinitions();
  // From now on, a file that a command names and the game does not hold is a warning line.
  void WatchNamedFiles();
  // Whether the game holds the file, loose or in its archives (an empty name stands for none).
  bool HoldsFile(const CFilePath& path) const;
  // Parses the markup of the scenario's texts, balloons and added texts as the game parses it
  // when they start; a fault shows its box. A file their markup names is checked as a command's
  // is; true when a ruby inside another, which their layout refuses, was told as an error line.
  bool CheckScenarioText(const CScriptClass& scenario) const;

 private:
  void WarnOfMissingFile(const CFilePath& path);

  std::filesystem::path m_game;
  std::filesystem::path m_script;
  std::ostream& m_err;
  const CTextNodeMaker* m_previousTextMaker;
  const CBalloonNodeMaker* m_previousBalloonMaker;
  NamedFileListener m_previousListener;
  std::set<std::string> m_warned;  // place and file: a command that names a file twice warns once
  bool m_watching = false;
};

}  // namespace kvq
