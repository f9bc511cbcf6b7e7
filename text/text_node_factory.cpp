/*
 * Builds text nodes for the script side and hands over the object that does it. MakeTextNode
 * creates the node from a creation record and passes it to ConfigureTextNode, which sets the
 * starting font and then copies the settings, many of them through a table of member pointers.
 * CheckMarkup is a separate call that runs the node's parser.
 */
#include "text/text_node_factory.h"

#include "text/text_node.h"
#include "text/text_style.h"

namespace kvq {

namespace {

// The creation's whole-number settings and the setters that take them, in the command's order.
struct CTextIntSetting {
  // Both are pointers to members, so a row names a field and a setter without an object;
  // ConfigureTextNode supplies the objects.
  int32_t CTextCreation::*value;
  void (CTextNode::*set)(int32_t);
};

constexpr CTextIntSetting kTextIntSettings[] = {
    {&CTextCreation::lineSpace, &CTextNode::SetLineSpace},
    {&CTextCreation::lineMin, &CTextNode::SetLineMin},
    {&CTextCreation::vAlign, &CTextNode::SetVAlign},
    {&CTextCreation::hAlign, &CTextNode::SetHAlign},
    {&CTextCreation::charSpace, &CTextNode::SetCharSpace},
    {&CTextCreation::baseSize, &CTextNode::SetBaseSize},
    {&CTextCreation::baseSpeed, &CTextNode::SetBaseSpeed},
    {&CTextCreation::baseInterval, &CTextNode::SetBaseInterval},
    {&CTextCreation::shortWait, &CTextNode::SetShortWait},
    {&CTextCreation::longWait, &CTextNode::SetLongWait},
    {&CTextCreation::rubySize, &CTextNode::SetRubySize},
    {&CTextCreation::rubyOffset, &CTextNode::SetRubyOffset},
    {&CTextCreation::indentHead, &CTextNode::SetIndentHead},
    {&CTextCreation::indentNext, &CTextNode::SetIndentNext},
};

}  // namespace

void ApplyCreationFont(CFontState& font, const std::string& style) {
  // An empty or unknown name leaves the font as the caller passed it, apart from the four fields
  // below.
  if (const CTextStyle* found = style.empty() ? nullptr : GetTextStyleTable().Find(style)) found->ApplyTo(font, 1.0);
  font.size = 16;
  // GlyphTransform takes effect 1 as a character that is at rest at once.
  font.effect = 1;
  font.interval = 100;
  font.speed = 200;
}

void ConfigureTextNode(CTextNode& node, const CTextCreation& creation) {
  // The creation font comes first, so the base values below decide the size, speed
  // and interval the text starts with.
  ApplyCreationFont(node.GetFontState(), creation.style);
  node.SetHorizontal(creation.horizontal);
  node.SetBasePath(creation.basePath);
  node.SetFixedWidth(creation.fixedWidth);
  node.SetBlend(creation.blend);
  node.SetSampling(creation.sampling ? 1 : 0);
  const CTextLogVoice& log = creation.log;
  node.SetVoice(log.id, log.voice, log.bracket, log.voiceRepeats, log.voiceVolume, log.voicePan, log.voiceFrequency);
  // The parentheses around node.*setting.set are needed, because a call binds tighter than the
  // member pointer operator.
  for (const CTextIntSetting& setting : kTextIntSettings) (node.*setting.set)(creation.*setting.value);
  node.SetScriptVersion(creation.version);
}

bool CTextNodeFactory::HasTextStyle(const std::string& name) const { return GetTextStyleTable().Find(name) != nullptr; }

std::unique_ptr<CNodeBase> CTextNodeFactory::MakeTextNode(const CTextCreation& creation) const {
  auto node = std::make_unique<CTextNode>(0, 0, creation.z, creation.width, creation.height, creation.text);
  ConfigureTextNode(*node, creation);
  return node;
}

void CTextNodeFactory::CheckMarkup(CNodeBase& node) const {
  // Nodes of another type are passed over without an error.
  if (auto* text = dynamic_cast<CTextNode*>(&node)) text->ParseAndRefresh();
}

void RegisterTextNodes() {
  // Static, because the registered pointer has to outlive this call.
  static const CTextNodeFactory factory;
  SetTextNodeMaker(&factory);
}

}  // namespace kvq
