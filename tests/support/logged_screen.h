/*
 * Stands in for a real screen in tests of the screen stack: callbacks become text lines, appended
 * to a log that the test owns and several screens can share. The order of the lines then shows how
 * calls to different screens interleave. Start, Suspend and Resume run the base class first and
 * log afterwards, while the other logged callbacks leave the base behaviour out.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/screen_base.h"
#include "engine/screen_stack.h"

namespace kvq::test {

// Records every call the stack makes, as "name:call", into a shared log.
class CLoggedScreen : public CScreenBase {
 public:
  CLoggedScreen(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  // The log must outlive each screen that writes to it, since destruction adds a line too.
  ~CLoggedScreen() override { Log("deleted"); }

  void Start(CScreenStack& stack) override {
    CScreenBase::Start(stack);
    Log("Start");
  }
  void Clear() override { Log("Clear"); }
  void PreUpdate() override { Log("PreUpdate"); }
  void Update(uint32_t ms) override { Log("Update " + std::to_string(ms)); }
  void UpdateTransform(const CDrawTransform&) override { Log("UpdateTransform"); }
  void Present(CImage32&, const CDrawTransform&, const CIntRect&) override { Log("Present"); }
  void AfterPresent(CDirectDrawDisplay*) override { Log("AfterPresent"); }
  // The caller owns the copy. It writes to the same log under the same name, so its lines look
  // like the original's, and it starts out accepting results whatever SetAccepts set here.
  CScreenBase* Clone() const override { return new CLoggedScreen(m_name, m_log); }
  void Suspend() override {
    CScreenBase::Suspend();
    Log("Suspend");
  }
  void Resume() override {
    CScreenBase::Resume();
    Log("Resume");
  }
  void Invalidate() override { Log("Invalidate"); }
  void OnCommand(int) override {}
  bool AcceptResult(CScreenBase& child, const std::string& result) override {
    Log("AcceptResult " + Name(child) + " " + result);
    return m_accepts;
  }
  void OnChildResult(CScreenBase& child, const std::string& result) override {
    Log("OnChildResult " + Name(child) + " " + result);
  }
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override {
    Log("OnResumedWithResult " + Name(screen) + " " + result);
  }
  void OnLeave() override { Log("OnLeave"); }
  // Zero is returned for every message, whatever its number.
  int OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    Log("Message " + std::to_string(message));
    return 0;
  }

  void SetAccepts(bool accepts) { m_accepts = accepts; }

 private:
  // Screens of other kinds are logged as "other".
  static std::string Name(CScreenBase& screen) {
    const auto* logged = dynamic_cast<const CLoggedScreen*>(&screen);
    return logged != nullptr ? logged->m_name : "other";
  }
  void Log(const std::string& call) { m_log.push_back(m_name + ":" + call); }

  std::string m_name;
  std::vector<std::string>& m_log;
  bool m_accepts = true;
};

}  // namespace kvq::test
