#pragma once

#include <string>

namespace kvq::test {

// inner wrapped depth times: open repeated before it and close after it.
inline std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  text.reserve((open.size() + close.size()) * static_cast<size_t>(depth) + inner.size());
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace kvq::test
