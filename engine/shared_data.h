#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/calendar_time.h"
#include "script/values/variable_table.h"

namespace kvq {

class CFilePath;
class CVariableDefinitions;

// The shared data's saved time.
using SharedDataTime = CalendarTime;

// The shared script variables, which keep their values between runs in
// UserData/Share.dat. The declarations seed them; scripts change the current
// table; the file is written when the current table differs from the one last
// reset, read or written.
class CSharedData {
 public:
  enum ReadResult : int {
    kReadOk = 0,
    kReadCannotLoad = 1,
    kReadBadSignature = 2,
    kReadBadVersion = 3,
    kReadTooShort = 4,
    kReadBadCheck = 5,
    // The file ends inside a field, holds a damaged record or fails the scrambler's
    // check: the caller resets as for the codes above, nothing was taken over.
    kReadDamaged = 6,
    kReadDeclarationsDiffer = 100,
  };

  explicit CSharedData(const CVariableDefinitions& definitions);
  CSharedData(const CSharedData&) = delete;
  CSharedData& operator=(const CSharedData&) = delete;
  virtual ~CSharedData() = default;

  // Starts over from the share declarations.
  void Reset();
  // One of ReadResult. Only kReadOk and kReadDeclarationsDiffer take the file's variables.
  int Read(const CFilePath& path);
  // 0, or the file writer's code (1 cannot open, 2 cannot write, 3 cannot close),
  // after which the data still counts as changed, so the next save tries again.
  int Write(const CFilePath& path);
  bool IsChanged() const { return m_current != m_saved; }

  CVariableTable& GetCurrent() { return m_current; }
  const CVariableTable& GetCurrent() const { return m_current; }
  const SharedDataTime& GetSavedTime() const { return m_savedTime; }

 private:
  const CVariableDefinitions& m_definitions;
  SharedDataTime m_savedTime;
  CVariableTable m_current;
  CVariableTable m_saved;
};

}  // namespace kvq
