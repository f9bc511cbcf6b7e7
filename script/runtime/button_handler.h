#pragma once

#include <cstdint>

namespace kvq {

// What a button tells the code that owns it (a game screen, a gallery) besides its script
// events, one call per state change, each with the tag the owner gave the button: a number
// or a pointer to a record of the owner's. ReleaseTag is the last call a button makes, once,
// when it is finalized or deleted: the owner frees the tag there.
class CButtonHandler {
 public:
  virtual ~CButtonHandler() = default;
  virtual void OnCreate(intptr_t /*tag*/) {}
  virtual void OnDestroy(intptr_t /*tag*/) {}
  virtual void ReleaseTag(intptr_t /*tag*/) {}
  virtual void OnEnable(intptr_t /*tag*/) {}
  virtual void OnDisable(intptr_t /*tag*/) {}
  virtual void OnFocus(intptr_t /*tag*/) {}
  virtual void OnUnFocus(intptr_t /*tag*/) {}
  virtual void OnDown(intptr_t /*tag*/) {}
  virtual void OnUp(intptr_t /*tag*/) {}
  virtual void OnPress(intptr_t /*tag*/) {}
  virtual void OnPressLock(intptr_t /*tag*/) {}
  virtual void OnPressRelease(intptr_t /*tag*/) {}
};

// The name the game's galleries know the same interface by.
using CControlListener = CButtonHandler;

}  // namespace kvq
