#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/message_listener.h"

namespace kvq {

class CImage32;

// The start-up check: an 800 x 600 screen drawn straight into the main window
// that lists what it examines of the machine, with its warnings and errors,
// pausing after each finding so that the player can read it. It decides
// SoundEnabled and nothing else; no finding stops the program.
class CStartupCheck : public CMessageListener {
 public:
  enum LineKind { kHeading = 1, kText = 2, kError = 3, kWarning = 4 };

  // Texts are Shift_JIS.
  struct CLine {
    int kind = kText;
    std::string text;
  };

  CStartupCheck();
  ~CStartupCheck() override;
  CStartupCheck(const CStartupCheck&) = delete;
  CStartupCheck& operator=(const CStartupCheck&) = delete;

  // Runs every check in order on the main window. Always true.
  bool Run();

  // Each appends a line (Shift_JIS) and shows the screen anew.
  void AddHeading(const std::string& text) { AddLine(kHeading, text); }
  void AddText(const std::string& text) { AddLine(kText, text); }
  void AddError(const std::string& text) { AddLine(kError, text); }
  void AddWarning(const std::string& text) { AddLine(kWarning, text); }

  const std::vector<CLine>& GetLines() const { return m_lines; }
  size_t GetFirstShownLine() const { return m_firstShown; }

  // While the check runs, a repaint of the window shows the check's picture.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Makes the black screen that the lines are drawn on (the check's first step).
  void CreatePicture();
  // Adds a line of any kind: a kind outside the four is an impossible state.
  void AddLine(int kind, const std::string& text);

 private:
  void Redraw();
  void Show() const;
  // Pumps the window's messages while the time passes.
  static void Pause(uint32_t milliseconds);
  // A warning and a line of advice (UTF-8), then the pause to read them.
  void WarnAndAdvise(const char* warning, const char* advice, uint32_t pauseMs);
  void CheckProcessor();
  void CheckMemory();
  void CheckSystem();
  void CheckDirectX();
  void CheckGraphics();
  void CheckSound();
  void CheckSoundMixer();
  void CheckOtherSettings();

  std::unique_ptr<CImage32> m_picture;
  std::vector<CLine> m_lines;
  size_t m_firstShown = 0;
};

// What stands here for DirectX: the sound and media libraries the program runs with.
std::string GetDirectXVersionText();

}  // namespace kvq
