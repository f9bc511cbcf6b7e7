#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"

// The nodes of the flow file: the story's scenario files and movies in the order they play,
// with the skips, jumps, assignments and ends that the file's blocks compile into. Counts and
// offsets count nodes from the node after the skip or jump.
namespace kvq {

enum FlowStatementKind : int {
  kFlowScenarioEntry = 1,
  kFlowMovieEntry = 2,
  kFlowConditionalSkip = 3,
  kFlowJump = 4,
  kFlowEnd = 5,
  kFlowOperate = 6,
};

class CFlowStatement {
 public:
  virtual ~CFlowStatement() = default;
  virtual int GetKind() const = 0;
  // The label of an entry; empty for every other kind.
  virtual std::string GetLabel() const { return {}; }
  // The flow file's line that wrote the statement, for the boxes of what it evaluates and the checker.
  void SetPlace(CSourceLine place) { m_place = std::move(place); }
  const std::optional<CSourceLine>& GetPlace() const { return m_place; }

 private:
  std::optional<CSourceLine> m_place;
};

using FlowStatements = std::vector<std::unique_ptr<CFlowStatement>>;

// "[" LABEL "]" KVQ "(" PATH ")" ";": a scenario file played on the play screen.
class CFlowScenarioEntry : public CFlowStatement {
 public:
  CFlowScenarioEntry(std::string label, const CFilePath& path) : m_label(std::move(label)), m_path(path) {}
  int GetKind() const override { return kFlowScenarioEntry; }
  std::string GetLabel() const override { return m_label; }
  const CFilePath& GetPath() const { return m_path; }

 private:
  std::string m_label;
  CFilePath m_path;
};

// A file of a movie entry: the path as the flow file gives it (Shift_JIS), and the file it names.
struct CFlowMovieFile {
  std::string written;
  CFilePath path;
};

// "[" LABEL "]" Movie "(" PATH "," PATH ")" ";": a movie, the second file for the AVI back end.
class CFlowMovieEntry : public CFlowStatement {
 public:
  CFlowMovieEntry(std::string label, CFlowMovieFile first, CFlowMovieFile second)
      : m_label(std::move(label)), m_first(std::move(first)), m_second(std::move(second)) {}
  int GetKind() const override { return kFlowMovieEntry; }
  std::string GetLabel() const override { return m_label; }
  const CFilePath& GetFirstPath() const { return m_first.path; }
  const CFilePath& GetSecondPath() const { return m_second.path; }
  const CFlowMovieFile& GetFirstFile() const { return m_first; }
  const CFlowMovieFile& GetSecondFile() const { return m_second; }

 private:
  std::string m_label;
  CFlowMovieFile m_first;
  CFlowMovieFile m_second;
};

// Skips count nodes when the condition's value is 0.
class CFlowConditionalSkip : public CFlowStatement {
 public:
  CFlowConditionalSkip(std::string condition, int32_t count) : m_condition(std::move(condition)), m_count(count) {}
  int GetKind() const override { return kFlowConditionalSkip; }
  const std::string& GetCondition() const { return m_condition; }
  int32_t GetCount() const { return m_count; }

 private:
  std::string m_condition;
  int32_t m_count;
};

// Moves the position by the offset, or to it when the jump is not relative.
class CFlowJump : public CFlowStatement {
 public:
  CFlowJump(int32_t offset, bool relative) : m_offset(offset), m_relative(relative) {}
  int GetKind() const override { return kFlowJump; }
  int32_t GetOffset() const { return m_offset; }
  bool IsRelative() const { return m_relative; }

 private:
  int32_t m_offset;
  bool m_relative;
};

// "end" ";": the story ends here.
class CFlowEnd : public CFlowStatement {
 public:
  int GetKind() const override { return kFlowEnd; }
};

// "operate" EXPRESSION ";": evaluated for its effect on the game's variables.
class CFlowOperate : public CFlowStatement {
 public:
  explicit CFlowOperate(std::string expression) : m_expression(std::move(expression)) {}
  int GetKind() const override { return kFlowOperate; }
  const std::string& GetExpression() const { return m_expression; }

 private:
  std::string m_expression;
};

}  // namespace kvq
