#pragma once

#include <memory>
#include <string>

#include "game/scenario/flow_statement.h"
#include "game/screens/game_screen.h"

namespace kvq {

// The screen that plays the story: it walks the nodes of the flow file and, whenever it is the
// top screen, runs them until one opens another screen (a play screen for a scenario file, the
// movie screen for a movie, the title at the end). Every labelled entry is a checkpoint: the
// live play data records its label and a snapshot, and saving writes the copy taken then. A
// loaded game resumes at the entry of the loaded label. The scene library fills an empty flow
// with entries of its own and replays them.
class CScenarioFlowScreen : public CGameScreen {
 public:
  static constexpr char kFlowFilePath[] = "System/Scene.txt";

  // The story of the flow file.
  explicit CScenarioFlowScreen(const CFilePath& flowFilePath);
  // An empty flow for a replay, filled with AddStatement.
  CScenarioFlowScreen();
  CScreenBase* Clone() const override;

  void Start(CScreenStack& stack) override;
  void Clear() override;
  void Update(uint32_t ms) override;
  // Asked before the child above is popped: false keeps a play screen for the next scenario.
  bool AcceptResult(CScreenBase& child, const std::string& result) override;
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override;

  void AddStatement(std::unique_ptr<CFlowStatement> node) { m_nodes.push_back(std::move(node)); }
  void SetReplay(bool replay) { m_replay = replay; }
  // Index of the first entry with the label, byte for byte; -1 when none has it.
  int FindEntryByLabel(const std::string& label) const;
  int GetPosition() const { return m_position; }
  const FlowStatements& GetNodes() const { return m_nodes; }
  // Movies failed once in this run: every later movie entry is passed over.
  static void SetMoviesFailed(bool failed);

 private:
  void LoadFlowFile();
  void ResumeFromPlayData();
  void Advance();
  // True when the node opened a screen.
  bool RunNode(const CFlowStatement& node);
  bool RunMovie(const CFlowMovieEntry& entry);
  // Runs a skip, jump or operate node; false for any other kind.
  bool RunControlNode(const CFlowStatement& node);
  void BeginEntry(const std::string& label);
  // Back to the scene library after a replay, else to a new long title.
  void EndFlow();
  // Whether a movie entry plays now.
  static bool PlaysMovies();

  CFilePath m_flowFilePath;
  FlowStatements m_nodes;
  int m_position = 0;
  bool m_resume = false;
  bool m_replay = false;
};

}  // namespace kvq
