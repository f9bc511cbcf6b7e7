#pragma once

#include <string>

namespace kvq {
class CDynamicTextNode;
namespace test {

// The characters of a dynamic text node in text order, line breaks as "\n".
std::string ShownText(const CDynamicTextNode& node);
// The kinds of its elements, as "1 2 13 ...".
std::string ElementKinds(const CDynamicTextNode& node);

}  // namespace test
}  // namespace kvq
