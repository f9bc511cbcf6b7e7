#pragma once

#include <cstdint>
#include <string>

#include "foundation/message_listener.h"

namespace kvq {

class CDirectDrawDisplay;
class CDrawTransform;
class CImage32;
class CScreenStack;
struct CIntRect;

// What the screen stack knows of a screen: a window-message listener with the
// life-cycle and frame operations the stack calls. The nodes and controls of
// the screen register with the screen and get the messages that reach it.
class CScreenBase : public CMessageListenerList {
 public:
  CScreenBase() = default;
  // Unregisters from the owner when still attached.
  ~CScreenBase() override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return Dispatch(window, message, wParam, lParam);
  }

  // Registers with the stack's listeners at priority 0.
  virtual void Start(CScreenStack& stack);
  virtual void Clear() = 0;
  virtual void PreUpdate() = 0;
  virtual void Update(uint32_t ms) = 0;
  virtual void UpdateTransform(const CDrawTransform& transform) = 0;
  virtual void Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect) = 0;
  virtual void AfterPresent(CDirectDrawDisplay* display) = 0;
  virtual CScreenBase* Clone() const = 0;
  // Stops getting messages until Resume.
  virtual void Suspend();
  virtual void Resume();
  virtual void Invalidate() = 0;
  virtual void OnCommand(int command) = 0;
  // False keeps the child running and its pop refused.
  virtual bool AcceptResult(CScreenBase& /*child*/, const std::string& /*result*/) { return true; }
  virtual void OnChildResult(CScreenBase& /*child*/, const std::string& /*result*/) {}
  virtual void OnResumedWithResult(CScreenBase& /*screen*/, const std::string& /*result*/) {}
  virtual void OnLeave() {}
  virtual int GetKind() const { return 0; }
  virtual bool HasRootNode() const { return false; }

  CScreenStack* GetOwner() const { return m_owner; }
  bool IsAttached() const { return m_attached; }

 protected:
  // Unregisters from the owner and drops every own listener.
  void Detach();

 private:
  CScreenStack* m_owner = nullptr;
  bool m_attached = false;
};

}  // namespace kvq
