/*
 * Goes through the code of a scenario's pages and class methods, parses the text that create and
 * add actions carry, and looks in the parsed elements for named files and nested rubies. Static
 * and dynamic elements have separate types, but both are fed to a CElementWalk, which keeps the
 * ruby state of one text. CheckBody sets the source place before a text is parsed and walked, so
 * that messages can name its line. A nested ruby does not end the check: the results of all
 * methods are gathered into one flag.
 */
#include "tools/kvqscript/scenario_markup_check.h"

#include <memory>
#include <optional>
#include <string>

#include "foundation/error_detail.h"
#include "foundation/named_files.h"
#include "game/scenario/script_loader.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "scene/text_instructions.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "text/balloon_node.h"
#include "text/dynamic_text_element.h"
#include "text/dynamic_text_markup.h"
#include "text/font_state.h"
#include "text/markup_tag_reader.h"
#include "text/text_element.h"
#include "text/text_node.h"

namespace kvq {

namespace {

// What one text's elements hold beyond what its parse refuses: the files they name, and the
// first ruby opened inside another.
class CElementWalk {
 public:
  explicit CElementWalk(std::ostream& err) : m_err(err) {}

  void NameFile(const CFilePath& path) const { NoteNamedFile(path); }
  void OpenRuby(const std::string& text) {
    // Only the first nested ruby of a text is reported. With rubies A, B and C opened in a row,
    // the refusal names A as the outer and B as the inner one, and C adds no further line.
    if (m_open && !m_refused) Refuse(NestedRubyRefusal(m_outer, text));
    m_open = true;
    m_outer = text;
  }
  // A flag is kept and not a depth, so one close ends the open state however many rubies were
  // opened before it.
  void CloseRuby() { m_open = false; }
  bool Refused() const { return m_refused; }

 private:
  void Refuse(const std::string& what) {
    // Without a current source line the message is written with no place in front.
    const std::optional<CSourceLine> place = CurrentSourceLine();
    m_err << "error: " << (place ? DescribeSourceLine(*place) + ": " : "") << what << "\n";
    m_refused = true;
  }

  std::ostream& m_err;
  bool m_open = false;
  bool m_refused = false;
  std::string m_outer;
};

bool WalkText(CTextNode& node, std::ostream& err) {
  CTextElementList elements;
  // The parse comes first and fills the whole list; the walk then sees the elements in text order,
  // which the ruby check depends on.
  node.ParseInto(elements);
  CElementWalk walk(err);
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case CTextElement::kImage: walk.NameFile(static_cast<const CTextImageElement&>(*element).path); break;
      case CTextElement::kSound: walk.NameFile(static_cast<const CTextSoundElement&>(*element).path); break;
      case CTextElement::kRubyOpen: walk.OpenRuby(static_cast<const CTextRubyOpenElement&>(*element).text); break;
      case CTextElement::kRubyClose: walk.CloseRuby(); break;
      default: break;
    }
  }
  return walk.Refused();
}

bool CheckPrototype(const CCreateEntry& create, std::ostream& err) {
  // A copy is parsed, as the stage parses its copy.
  const std::unique_ptr<CNodeBase> node = create.GetPrototype().Clone();
  // A balloon is checked through the text node it holds. A node that is neither a text nor a
  // balloon has nothing to parse here and counts as not refused.
  if (auto* text = dynamic_cast<CTextNode*>(node.get())) return WalkText(*text, err);
  if (auto* balloon = dynamic_cast<CBalloonNode*>(node.get())) return WalkText(balloon->GetTextNode(), err);
  return false;
}

// Each piece alone: tags left open by an earlier piece change how it looks, never whether it reads.
bool CheckAddedText(const CTextAddInstruction& add, std::ostream& err) {
  CMarkupSettings settings;
  settings.version = kScenarioNodeVersion;
  CDynamicMarkupState state;
  CDynamicTextElementList elements;
  CFontState font;
  // The parser puts its elements in the list it was constructed with. Settings, state, font and
  // list are made anew on each call, so nothing carries over from one added text to the next.
  CDynamicTextMarkup(settings, state, elements).ParseText(add.GetText(), font, false);
  CElementWalk walk(err);
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case kDynamicImage: walk.NameFile(static_cast<const CDynamicImageElement&>(*element).path); break;
      case kDynamicSound: walk.NameFile(static_cast<const CDynamicSoundElement&>(*element).path); break;
      case kDynamicRubyOpen: walk.OpenRuby(static_cast<const CDynamicRubyOpenElement&>(*element).text); break;
      case kDynamicRubyClose: walk.CloseRuby(); break;
      default: break;
    }
  }
  return walk.Refused();
}

// Each text is checked at the line that makes it or adds it, as the game names it.
bool CheckBody(const CScriptMethod& method, std::ostream& err) {
  bool refused = false;
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    const CCodeEntry& entry = *method.GetCodeEntry(i);
    const auto* action = dynamic_cast<const CActionInstruction*>(&entry.GetInstruction());
    if (action == nullptr) continue;
    const auto* create = dynamic_cast<const CCreateEntry*>(&action->GetAction());
    const auto* add = dynamic_cast<const CTextAddInstruction*>(&action->GetAction());
    if (create == nullptr && add == nullptr) continue;
    std::optional<CErrorPlaceScope> place;
    // The scope is optional because an entry may have no source place. It lives until the end of
    // this loop turn, so it covers both checks below and is gone before the next entry.
    if (entry.GetSourcePlace()) place.emplace(*entry.GetSourcePlace());
    // The check stands to the left of ||, so it runs even after an earlier refusal; the other way
    // round, the first refusal would skip all later texts.
    if (create != nullptr) refused = CheckPrototype(*create, err) || refused;
    if (add != nullptr) refused = CheckAddedText(*add, err) || refused;
  }
  return refused;
}

}  // namespace

bool CheckScenarioMarkup(const CScriptClass& scriptClass, std::ostream& err) {
  bool refused = false;
  // The same order of operands keeps every method checked after one has been refused.
  for (const auto& [name, method] : scriptClass.GetMembers().GetMethods()) refused = CheckBody(*method, err) || refused;
  for (const auto& [className, table] : scriptClass.GetClasses()) {
    for (const auto& [name, method] : table->GetMethods()) refused = CheckBody(*method, err) || refused;
  }
  return refused;
}

}  // namespace kvq
