#pragma once

#include <map>
#include <string>

#include "script/compiler/script_compiler.h"

namespace kvq {

// A word of a table bound to its handler; a word without one (null) is reserved.
template <typename Handler>
class CCommandTable {
 public:
  // Null for a word that is absent; the entry for present words.
  const Handler* Find(const std::string& word) const {
    const auto it = m_entries.find(word);
    return it == m_entries.end() ? nullptr : &it->second;
  }
  void Bind(const std::string& word, Handler handler) { m_entries[word] = handler; }
  const std::map<std::string, Handler>& GetEntries() const { return m_entries; }

 private:
  std::map<std::string, Handler> m_entries;
};

using CStatementTable = CCommandTable<CScriptCompiler::StatementHandler>;
using CObjectCommandTable = CCommandTable<CScriptCompiler::CommandHandler>;

// The seven tables, filled once from the word lists.
struct CCommandTables {
  CStatementTable motionStatements;
  CStatementTable methodStatements;
  CStatementTable constructorStatements;
  CStatementTable functionStatements;
  CObjectCommandTable motionCommands;
  CObjectCommandTable methodCommands;
  CObjectCommandTable constructorCommands;
};

const CCommandTables& GetCommandTables();

}  // namespace kvq
