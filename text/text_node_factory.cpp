#include "text/text_node_factory.h"

#include "text/text_node.h"
#include "text/text_style.h"

namespace kvq {

void ConfigureTextNode(CTextNode& node, const CTextCreation& creation) {
  if (const CTextStyle* style = creation.style.empty() ? nullptr : GetTextStyleTable().Find(creation.style)) {
    style->ApplyTo(node.GetFontState(), 1.0);
  }
  // The fixed starting values come first, so the base values below decide the size, speed
  // and interval the text starts with, and typing starts Normal whatever the style said.
  node.SetHorizontal(creation.horizontal);
  node.SetFontSize(16.0f);
  node.SetTypeEffect(1);
  node.SetTypeInterval(100);
  node.SetTypeSpeed(200);
  node.SetBasePath(creation.basePath);
  node.SetFixedWidth(creation.fixedWidth);
  node.SetLineSpace(creation.lineSpace);
  node.SetLineMin(creation.lineMin);
  node.SetVAlign(creation.vAlign);
  node.SetHAlign(creation.hAlign);
  node.SetCharSpace(creation.charSpace);
  node.SetBlend(creation.blend);
  node.SetSampling(creation.sampling ? 1 : 0);
  const CTextLogVoice& log = creation.log;
  node.SetVoice(log.id, log.voice, log.bracket, log.voiceRepeats, log.voiceVolume, log.voicePan, log.voiceFrequency);
  node.SetBaseSize(creation.baseSize);
  node.SetBaseSpeed(creation.baseSpeed);
  node.SetBaseInterval(creation.baseInterval);
  node.SetShortWait(creation.shortWait);
  node.SetLongWait(creation.longWait);
  node.SetRubySize(creation.rubySize);
  node.SetRubyOffset(creation.rubyOffset);
  node.SetIndentHead(creation.indentHead);
  node.SetIndentNext(creation.indentNext);
  node.SetScriptVersion(creation.version);
}

bool CTextNodeFactory::HasTextStyle(const std::string& name) const { return GetTextStyleTable().Contains(name); }

std::unique_ptr<CNodeBase> CTextNodeFactory::MakeTextNode(const CTextCreation& creation) const {
  auto node = std::make_unique<CTextNode>(0, 0, creation.z, creation.width, creation.height, creation.text);
  ConfigureTextNode(*node, creation);
  return node;
}

void CTextNodeFactory::CheckMarkup(CNodeBase& node) const {
  if (auto* text = dynamic_cast<CTextNode*>(&node)) text->ParseAndRefresh();
}

void RegisterTextNodes() {
  static const CTextNodeFactory factory;
  SetTextNodeMaker(&factory);
}

}  // namespace kvq
