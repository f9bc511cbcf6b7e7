/*
 * Looks up painters by name in a sorted map and copies the map's keys once, at construction, so
 * that the name list and the painters agree.
 */
#include "tools/drawing/picture_table.h"

#include <utility>

namespace kvq {

CPictureTable::CPictureTable(std::map<std::string, Painter> painters) : m_painters(std::move(painters)) {
  for (const auto& entry : m_painters) m_names.push_back(entry.first);
}

bool CPictureTable::Draw(CImage32& picture, const std::string& name) const {
  const auto found = m_painters.find(name);
  if (found == m_painters.end()) return false;
  found->second(picture);
  return true;
}

}  // namespace kvq
