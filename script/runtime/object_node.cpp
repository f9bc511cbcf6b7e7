/*
 * Ties a listener registration to the life of a class node. The remembered stage is the only
 * record of the registration, so joining and leaving may repeat without harm.
 */
#include "script/runtime/object_node.h"

#include <utility>

namespace kvq {

CObjectNode::CObjectNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command)
    : CClassNode(x, y, z, scriptPath, command) {}

// The remembered stage is not copied: a copy is unregistered until it starts itself.
CObjectNode::CObjectNode(const CObjectNode& other)
    : CClassNode(other), CMessageListener(), m_priority(other.m_priority) {}

CObjectNode::~CObjectNode() { StopListening(); }

std::unique_ptr<CNodeBase> CObjectNode::Clone() const { return std::make_unique<CObjectNode>(*this); }

void CObjectNode::Start() {
  CClassNode::Start();
  StartListening();
}

void CObjectNode::Stop() {
  StopListening();
  CClassNode::Stop();
}

void CObjectNode::Finalize() {
  StopListening();
  CClassNode::Finalize();
}

void CObjectNode::Suspend() {
  StopListening();
  EndSlice();
  CNodeBase::Suspend();
}

void CObjectNode::Resume() {
  CNodeBase::Resume();
  // A node resumed before its start must not hear messages yet; Start joins it later.
  if (IsStarted()) StartListening();
}

void CObjectNode::OnStageDetach() {
  StopListening();
  CClassNode::OnStageDetach();
}

int CObjectNode::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_ENGINE_CONFIG_CHANGED) OnCommand(CCommandValue("OnConfig_Changed"));
  return 0;
}

void CObjectNode::StartListening() {
  if (m_listenedStage) return;
  // Without a stage this stays null, so a later Start or Resume tries again.
  m_listenedStage = GetStage();
  if (m_listenedStage) m_listenedStage->AddMessageListener(this, m_priority);
}

void CObjectNode::StopListening() {
  if (!m_listenedStage) return;
  std::exchange(m_listenedStage, nullptr)->RemoveMessageListener(this);
}

}  // namespace kvq
