#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/text_node_maker.h"

// The text settings that CreateText reads, and that CreateBalloon reads for the
// text inside its balloon (most of them under a "text_" prefix), with their
// words kept until they are turned into codes.
namespace kvq {

// "w" and "h" of the text and balloon commands: an int gives the size (and given is set), the
// string "Auto" 0; anything else is refused at the line.
int32_t ReadBoxSide(const CVariant& value, int badLine, bool& given);

// Registers the node a text or balloon maker makes (a plain node without a maker), then has the
// maker parse its markup once, so that a fault of a constant text is refused as the script
// compiles. Gives whether a maker made the node.
template <typename Maker, typename Make>
bool EmitMarkedUpNode(CScriptCompiler& compiler, CScriptMethod& method, const Maker* maker, Make make,
                      const CCreationArguments& common) {
  std::unique_ptr<CNodeBase> node = MadeOrPlain(maker, common.z, make);
  CNodeBase& prototype = *node;
  compiler.EmitCreation(method, std::move(node), common);
  if (maker == nullptr) return false;
  maker->CheckMarkup(prototype);
  return true;
}

class CTextArguments {
 public:
  enum Command { kTextCommand, kBalloonCommand };

  explicit CTextArguments(Command command) : m_command(command) {}

  // The requests in the order the command reads them.
  std::vector<CArgumentRequest> Requests();
  // The alignments, the direction and the voice's flow; a word outside its list is refused.
  void MapWords();
  void MapLogBracket();
  // A style must be in the style table (when a maker can say so).
  void CheckStyle(const CTextNodeMaker* maker) const;
  // The text, the voice's shares and the compiling script's base path and version.
  CTextCreation& Finish(int32_t z, const std::string& basePath, int32_t version);

  CTextCreation& Creation() { return m_text; }

 private:
  const char* Name(const char* plain, const char* balloon) const;

  Command m_command;
  CTextCreation m_text;
  std::string m_textBase;
  std::string m_hAlign = "BaseLine";
  std::string m_vAlign = "BaseLine";
  std::string m_direction = "Horizonal";
  std::string m_voiceFlow = "Once";
  std::string m_logBracket = "Key";
  float m_volume = 100.0f;
  float m_pan = 0.0f;
  float m_frequency = 100.0f;
  uint8_t m_sampling = 0;
};

}  // namespace kvq
