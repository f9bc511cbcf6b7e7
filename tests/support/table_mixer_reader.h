/*
 * Answers mixer reads from a map, and swaps itself in as the current reader on construction and
 * the earlier reader back on destruction, so nested instances must end in reverse order.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/system_mixer.h"

namespace kvq {

// A system mixer that answers from a table of elements, installed while it lives.
class CTableMixerReader : public IMixerReader {
 public:
  CTableMixerReader() : m_previous(SetMixerReaderForTest(this)) {}
  // A copy would put the earlier reader back a second time when it ends.
  CTableMixerReader(const CTableMixerReader&) = delete;
  CTableMixerReader& operator=(const CTableMixerReader&) = delete;
  ~CTableMixerReader() override { SetMixerReaderForTest(m_previous); }

  void Set(const std::string& element, const CMixerElementReading& reading) { m_elements[element] = reading; }
  std::optional<CMixerElementReading> Read(const std::string& element) override {
    const auto found = m_elements.find(element);
    // An element that was never Set gives no reading rather than a default one.
    if (found == m_elements.end()) return std::nullopt;
    return found->second;
  }

 private:
  IMixerReader* m_previous;
  std::map<std::string, CMixerElementReading> m_elements;
};

}  // namespace kvq
