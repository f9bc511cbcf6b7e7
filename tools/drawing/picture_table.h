#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// A fixed set of pictures, each drawn by its own painter and found by its name.
class CPictureTable {
 public:
  using Painter = std::function<void(CImage32& picture)>;

  explicit CPictureTable(std::map<std::string, Painter> painters);

  // The names in their sorted order.
  const std::vector<std::string>& GetNames() const { return m_names; }
  // Draws the picture of that name; false for a name that is not in the table.
  bool Draw(CImage32& picture, const std::string& name) const;

 private:
  std::map<std::string, Painter> m_painters;
  std::vector<std::string> m_names;
};

}  // namespace kvq
