#pragma once

#include <memory>

#include "foundation/message_listener.h"
#include "script/runtime/class_node.h"

namespace kvq {

// The class node of the CreateObject command (kind 3009, like the class node): a script
// object that also hears the main window's messages through its stage, so that its class
// reacts to a changed setting ("OnConfig_Changed"). It listens from Start to Stop, and not
// while suspended.
class CObjectNode : public CClassNode, public CMessageListener {
 public:
  CObjectNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command);
  // Takes the listener priority too.
  CObjectNode(const CObjectNode& other);
  ~CObjectNode() override;

  void Start() override;
  void Stop() override;
  void Finalize() override;
  void Suspend() override;
  void Resume() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  // The listener leaves the stage it joined before the node leaves that stage.
  void OnStageDetach() override;

  // Never handled, so that every listener sees the message.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetListenerPriority(int priority) { m_priority = priority; }
  int GetListenerPriority() const { return m_priority; }
  bool IsListening() const { return m_listenedStage != nullptr; }

 protected:
  // Joining twice is joining once; leaving goes to the stage that was joined.
  void StartListening();
  void StopListening();

 private:
  int m_priority = 0;
  CScriptObject* m_listenedStage = nullptr;
};

}  // namespace kvq
