/*
 * Reads one shared variable back from a game directory by pointing the system base directory there
 * for the length of the read.
 */
#include "tests/support/shared_value.h"

#include <gtest/gtest.h>

#include "engine/shared_data.h"
#include "engine/variable_definitions.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "platform/system_path.h"

namespace kvq::test {

int SharedIntAfterRun(const std::string& gameDir, const std::string& name) {
  const std::string previous = GetSystemBaseDirectory();
  SetSystemBaseDirectory(gameDir);
  CVariableDefinitions definitions;
  definitions.Load(CFilePath("System/Data.def"));
  CSharedData shared(definitions);
  const int read = shared.Read(CFilePath("UserData/Share.dat"));
  // Restored before the result is checked, so a failed read does not leave later code in the wrong
  // directory.
  SetSystemBaseDirectory(previous);
  ClearPackIndexCaches();
  // EXPECT lets the function go on to answer -1; ASSERT would need a void function.
  EXPECT_EQ(read, CSharedData::kReadOk);
  return read == CSharedData::kReadOk ? shared.GetCurrent().Find(name)->GetValue().GetInt() : -1;
}

}  // namespace kvq::test
