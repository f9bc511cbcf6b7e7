/*
 * Walks the statements of a story's flow: conditions, jumps and operations are carried out in
 * place, while scenario and movie entries push a screen and wait for it to close. m_position is
 * the index of the next statement to run. Advance drives the walk from Start, Update and
 * OnResumedWithResult; AcceptResult can instead feed the next scenario to the play screen that has
 * just finished. The live play data tells where to resume, and each freshly begun entry with a
 * label is copied to the checkpoint.
 */
#include "game/screens/scenario_flow_screen.h"

#include <optional>
#include <string>

#include "engine/movie_screen.h"
#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "game/scenario/flow_file_reader.h"
#include "game/screens/play_screen.h"
#include "game/screens/title_screen.h"
#include "game/state/game_condition_evaluator.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "sound/direct_show_movie_backend.h"
#include "sound/movie_player.h"

namespace kvq {

namespace {

constexpr int kScenarioFlowScreenFile = 30024;
constexpr int kLineUnknownKind = 390;
constexpr int kLineUnknownLabel = 854;

// The variable that, set to 1 in the system data, starts every new game with the same play
// variable at 1.
constexpr size_t kCarriedVariable = 116;

// Movie back end kinds.
constexpr int kGeneralMovie = 2;
constexpr int kAviMovie = 3;

constexpr char kMovieErrorText[] =
    "ムービーを再生することができません\nDirectXのバージョンが古い可能性があります\n"
    "DirectXのバージョンを最新のものに更新してください\nバージョンを更新しても問題が解決しない場合は、\n"
    "詳細設定でムービーの再生を行わないようにすることができます\n\n"
    "一時的にムービーの再生を行わずに処理を続行します\n";

// One flag shared by all flow screens: once a movie has failed, movies stay off until
// SetMoviesFailed(false).
bool& MoviesFailed() {
  static bool failed = false;
  return failed;
}

// Opens the movie with a player of the kind and closes it again; any failure is false.
bool CanOpenMovie(int kind, const CFilePath& path) {
  try {
    CMoviePlayer player(kind);
    const bool opened = player.Open(path) == 0;
    player.Close();
    return opened;
  } catch (const CException_Movie&) {
    return false;
  }
}

// The movie as the flow file writes it (with "/"), quoted for the detail.
std::string WrittenMovie(const CFlowMovieFile& file) {
  std::string written = file.written;
  ToForwardSlashes(written);
  return QuoteForDetail(written);
}

// Why neither player could open the movie, for each file the entry gives.
std::string DescribeUnplayableEntry(const CFlowMovieEntry& entry) {
  const CFlowMovieFile& first = entry.GetFirstFile();
  const CFlowMovieFile& second = entry.GetSecondFile();
  std::string words = "the movie " + WrittenMovie(first) + " cannot be played: " + DescribeUnplayableMovie(first.path);
  // An entry whose two paths are equal is described once.
  if (!second.path.Equals(first.path)) {
    words += "; nor its AVI " + WrittenMovie(second) + ": " + DescribeUnplayableMovie(second.path);
  }
  return words;
}

}  // namespace

CScenarioFlowScreen::CScenarioFlowScreen(const CFilePath& flowFilePath)
    : CGameScreen(CFilePath()), m_flowFilePath(flowFilePath) {}

CScenarioFlowScreen::CScenarioFlowScreen() : CGameScreen(CFilePath()) {}

// The copy takes only the path; its statements and position are built when it starts.
CScreenBase* CScenarioFlowScreen::Clone() const { return new CScenarioFlowScreen(m_flowFilePath); }

void CScenarioFlowScreen::SetMoviesFailed(bool failed) { MoviesFailed() = failed; }

void CScenarioFlowScreen::Start(CScreenStack& stack) {
  CGameScreen::Start(stack);
  // The statements must be loaded before resuming, which searches them for the saved label.
  // Without a path, the screen runs what m_nodes already holds.
  if (!m_flowFilePath.GetRawPath().empty()) LoadFlowFile();
  ResumeFromPlayData();
  Advance();
}

void CScenarioFlowScreen::LoadFlowFile() {
  CFlowFileReader reader;
  reader.Load(m_flowFilePath, m_nodes);
}

void CScenarioFlowScreen::Clear() {
  CGameScreen::Clear();
  m_nodes.clear();
}

void CScenarioFlowScreen::Update(uint32_t /*ms*/) { Advance(); }

// Labels on other kinds of statement are ignored, and the first of two equal labels wins.
int CScenarioFlowScreen::FindEntryByLabel(const std::string& label) const {
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    const int kind = m_nodes[i]->GetKind();
    if ((kind == kFlowScenarioEntry || kind == kFlowMovieEntry) && m_nodes[i]->GetLabel() == label) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CScenarioFlowScreen::ResumeFromPlayData() {
  if (!GameConfig().IsSaveAuto()) SetPlayAutoMode(false, 1.0f);
  CPlayData& live = LivePlayData();
  if (live.GetLabel().empty()) {
    live.Clear();
    // This must follow Clear, which would wipe the variable again.
    if (SystemData().GetInts()[kCarriedVariable] == 1) live.GetInts()[kCarriedVariable] = 1;
    m_position = 0;
    m_resume = false;
    return;
  }
  GetOwner()->GetSoundChannels().ClearAll();
  m_position = FindEntryByLabel(live.GetLabel());
  // A snapshot means that the entry was already begun, so Advance must not begin it again and push
  // a second one.
  m_resume = live.GetSnapshotCount() > 0;
  if (m_position >= 0) return;
  // A saved game from another version of the story: its box, then the title instead of the end.
  try {
    NoteErrorDetail("the saved game resumes at the flow label " + QuoteForDetail(live.GetLabel()) +
                    ", which no entry of \"" + ErrorPlaceName(m_flowFilePath) + "\" has");
    RaiseFatalInternalError(kScenarioFlowScreenFile, kLineUnknownLabel);
  } catch (const CException_Internal&) {
    // The exception is caught here so that the program goes on. A position past the last statement
    // makes Advance end the flow, and clearing m_replay makes that end lead to the title screen.
    m_position = static_cast<int>(m_nodes.size());
    m_resume = false;
    m_replay = false;
  }
}

void CScenarioFlowScreen::Advance() {
  // Pushing or replacing a screen takes this one off the top, which stops the loop; the owner is
  // tested first because a closed screen may have none.
  while (GetOwner() && GetOwner()->GetTop() == this) {
    if (m_position < 0 || m_position >= static_cast<int>(m_nodes.size())) {
      EndFlow();
      return;
    }
    const CFlowStatement& node = *m_nodes[static_cast<size_t>(m_position)];
    // The position moves on before the statement runs, so skips and relative jumps count from the
    // following statement. At index 5 it becomes 6: a skip of 2 leads to 8, and a relative jump of
    // -3 leads to 3.
    ++m_position;
    if (m_resume) {
      // The flag holds for one statement only; the entries after it begin normally.
      m_resume = false;
    } else {
      BeginEntry(node.GetLabel());
    }
    if (RunNode(node)) return;
  }
}

// The order matters: the label is set before the snapshot is pushed, and the checkpoint is copied
// last so that it contains both. An entry without a label makes no new resume point.
void CScenarioFlowScreen::BeginEntry(const std::string& label) {
  if (label.empty()) return;
  CPlayData& live = LivePlayData();
  live.SetLabel(label);
  live.PushSnapshot();
  CheckpointPlayData().Assign(live);
  SaveSystemDataIfChanged();
}

void CScenarioFlowScreen::EndFlow() {
  if (m_replay) {
    Close("");
  } else {
    ReplaceScreen(std::make_unique<CTitleScreen>());
  }
}

bool CScenarioFlowScreen::PlaysMovies() { return GetSystemConfig().IsPlayMovie() && !MoviesFailed(); }

// True tells Advance to stop, because a screen was pushed or the flow has ended. False lets it go
// on with the next statement, as after a movie that is not played.
bool CScenarioFlowScreen::RunNode(const CFlowStatement& node) {
  switch (node.GetKind()) {
    case kFlowScenarioEntry: {
      BeginFlowEntryPlaces();
      auto play = std::make_unique<CPlayScreen>(static_cast<const CFlowScenarioEntry&>(node).GetPath());
      play->SetReplay(m_replay);
      play->SetEntryPlace(node.GetPlace());
      PushScreen(std::move(play));
      return true;
    }
    case kFlowMovieEntry: return RunMovie(static_cast<const CFlowMovieEntry&>(node));
    case kFlowEnd: EndFlow(); return true;
    default:
      if (!RunControlNode(node))
        RaiseFatalInternalError(kScenarioFlowScreenFile, kLineUnknownKind);
      return false;
  }
}

bool CScenarioFlowScreen::RunControlNode(const CFlowStatement& node) {
  // The scope lives until the function returns, so an error raised while evaluating can name the
  // statement's place.
  std::optional<CErrorPlaceScope> place;
  if (node.GetPlace()) place.emplace(*node.GetPlace());
  switch (node.GetKind()) {
    case kFlowConditionalSkip: {
      const auto& skip = static_cast<const CFlowConditionalSkip&>(node);
      const CErrorSubjectScope subject([&skip] { return "the flow condition " + QuoteForDetail(skip.GetCondition()); });
      // Zero skips the given number of statements; other values run them.
      if (CGameConditionEvaluator().Evaluate(skip.GetCondition()) == 0) m_position += skip.GetCount();
      return true;
    }
    case kFlowJump: {
      const auto& jump = static_cast<const CFlowJump&>(node);
      // An absolute jump takes the offset as an index into m_nodes, counted from 0.
      m_position = jump.IsRelative() ? m_position + jump.GetOffset() : jump.GetOffset();
      return true;
    }
    case kFlowOperate: {
      const std::string& expression = static_cast<const CFlowOperate&>(node).GetExpression();
      const CErrorSubjectScope subject([&expression] { return "the flow operate " + QuoteForDetail(expression); });
      // The result is dropped; the expression is evaluated for its effect.
      CGameConditionEvaluator().Evaluate(expression);
      return true;
    }
    default: return false;
  }
}

bool CScenarioFlowScreen::RunMovie(const CFlowMovieEntry& entry) {
  if (!PlaysMovies()) return false;
  const CFilePath* path = nullptr;
  bool general = false;
  // The second path is tried both when DirectShow is unavailable and when the first file cannot be
  // opened.
  if (CDirectShowProbe().IsAvailable() && CanOpenMovie(kGeneralMovie, entry.GetFirstPath())) {
    path = &entry.GetFirstPath();
    general = true;
  } else if (CanOpenMovie(kAviMovie, entry.GetSecondPath())) {
    path = &entry.GetSecondPath();
  }
  if (!path) {
    static const std::string text = Utf8ToSjis(kMovieErrorText);
    std::optional<CErrorPlaceScope> place;
    if (entry.GetPlace()) place.emplace(*entry.GetPlace());
    NoteErrorDetail(DescribeUnplayableEntry(entry));
    ShowMessageBox(GetMessageBoxOwner(), text, std::string(kGameTitle) + " - Movie Error",
                   MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    // The detail belongs to this box only; left in place, it could turn up in a later error.
    ClearErrorDetail();
    // From here PlaysMovies is false, so later movies are passed over without another box.
    MoviesFailed() = true;
    return false;
  }
  PushScreen(std::make_unique<CMovieScreen>(*path, general, GameConfig().IsUseEffect()));
  return true;
}

// False means that the finished play screen has been given the next scenario and stays in use.
// True lets the result go on to OnResumedWithResult.
bool CScenarioFlowScreen::AcceptResult(CScreenBase& child, const std::string& result) {
  if (result == "BackToTitle" || result == "LoadGame" || result == "Exit") return true;
  auto* play = child.GetKind() == 7 ? dynamic_cast<CPlayScreen*>(&child) : nullptr;
  if (!play) return true;
  while (m_position >= 0 && m_position < static_cast<int>(m_nodes.size())) {
    const CFlowStatement& node = *m_nodes[static_cast<size_t>(m_position)];
    // The position stays on the movie, so that Advance plays it once the play screen has gone.
    // With movies off, the loop passes over it below.
    if (node.GetKind() == kFlowMovieEntry && PlaysMovies()) return true;
    if (node.GetKind() == kFlowScenarioEntry) {
      // The position must be past the entry before the scenario starts, as in Advance, or the same
      // entry would run again later.
      ++m_position;
      BeginEntry(node.GetLabel());
      BeginFlowEntryPlaces();
      play->SetEntryPlace(node.GetPlace());
      play->ContinueWithScenario(static_cast<const CFlowScenarioEntry&>(node).GetPath());
      play->Update(1);
      return false;
    }
    const int kind = node.GetKind();
    if (kind != kFlowMovieEntry && kind != kFlowConditionalSkip && kind != kFlowJump && kind != kFlowOperate) {
      // The end of the flow and unknown kinds are left for Advance to handle.
      return true;
    }
    ++m_position;
    // This may move m_position itself, so the increment has to come first. For a movie that is
    // passed over it returns false, which is ignored here.
    RunControlNode(node);
  }
  return true;
}

void CScenarioFlowScreen::OnResumedWithResult(CScreenBase& /*screen*/, const std::string& result) {
  if (result == "BackToTitle") {
    EndFlow();
  } else if (result == "Exit") {
    Close("");
  } else if (result == "LoadGame") {
    // The live data already holds the loaded game or the earlier scene, so the position is looked
    // up again from its label.
    ResumeFromPlayData();
    Advance();
  } else {
    Advance();
  }
}

}  // namespace kvq
