/*
 * Recognises operators by longest match. Operators are filed by first byte, single-byte ones as
 * flags and longer ones in lists, and Match tries the list before the flag: with the defaults,
 * ">=" is taken whole rather than as ">". Text matched against the process-wide table needs its
 * operators registered first, by InitDefaultOperators or RegisterOperators.
 */
#include "foundation/token_source.h"

#include <algorithm>
#include <cstring>

namespace kvq {

size_t COperatorTable::Match(const char* p, const char* end) const {
  if (p >= end) return 0;
  const unsigned char first = static_cast<unsigned char>(*p);
  const size_t available = static_cast<size_t>(end - p);
  for (const std::string& op : m_longer[first]) {
    if (op.size() <= available && std::memcmp(op.data(), p, op.size()) == 0) return op.size();
  }
  return m_single[first] ? 1 : 0;
}

void COperatorTable::Register(std::string_view op) {
  // op must not be empty; RegisterOperators stops at an empty one before it gets here.
  const unsigned char first = static_cast<unsigned char>(op[0]);
  if (op.size() == 1) {
    m_single[first] = true;
    return;
  }
  // Keep each bucket longest first; among equal lengths the earlier stays first.
  std::vector<std::string>& bucket = m_longer[first];
  const auto place = std::find_if(bucket.begin(), bucket.end(),
                                  [&](const std::string& other) { return other.size() < op.size(); });
  bucket.insert(place, std::string(op));
}

COperatorTable& ProcessOperatorTable() {
  static COperatorTable table;
  return table;
}

void RegisterOperators(std::initializer_list<std::string_view> operators) {
  for (std::string_view op : operators) {
    if (op.empty()) break;
    ProcessOperatorTable().Register(op);
  }
}

COperatorTable* InitDefaultOperators() {
  COperatorTable& table = ProcessOperatorTable();
  // The flag keeps later calls from adding a second copy of each longer operator to its list.
  if (!table.m_defaultsRegistered) {
    table.m_defaultsRegistered = true;
    RegisterOperators({",", "(", ")", "{", "}", "[", "]", ";", ":", "//", "/*", "*/", "+", "-",
                       "*", "/", "=", "-=", "+=", "*=", "/=", "++", "--", ">=", ">", "<=", "<",
                       "==", "!=", "&&", "||", "!", "$", "&", "%", ".", "#", "@", "?", "\\"});
  }
  return &table;
}

}  // namespace kvq
