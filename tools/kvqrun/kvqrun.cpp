#include "tools/kvqrun/kvqrun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/engine_system.h"
#include "engine/game_application.h"
#include "engine/game_system.h"
#include "engine/script_screen.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/main_window.h"
#include "foundation/runtime_random.h"
#include "foundation/shift_jis.h"
#include "game/screens/first_screen.h"
#include "game/screens/gallery_pages.h"
#include "game/screens/scenario_flow_screen.h"
#include "game/state/game_records.h"
#include "graphics/blend_op.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/headless_backend.h"
#include "platform/file_calls.h"
#include "platform/headless_sound_output.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "platform/window.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/wav_capture.h"

namespace kvq {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitFatalBox = 3;
// The rate of the headless sound device, and so of the captured sound.
constexpr uint32_t kSoundRate = 44100;

constexpr uint32_t kDefaultMs = 10000;

const char kUsage[] =
    "usage: kvqrun GAME_DIR [--script PATH] [--ms N] [--input FILE] [--shot MS:OUT.png]... [--audio OUT.wav]\n"
    "              [--user-data DIR] [--date YYYY-MM-DDTHH:MM]\n"
    "       kvqrun --help\n";

struct CShot {
  uint32_t ms = 0;
  std::string path;
  bool written = false;
};

struct CRunOptions {
  std::string gameDir;
  std::string script;
  uint32_t ms = kDefaultMs;
  std::string inputFile;
  std::vector<CShot> shots;
  std::string audio;
  std::string userData;
  // The calendar time of the whole run (--date); year 0: the system's.
  CLocalTime date;
};

enum class InputKind { kClick, kRightClick, kMove, kPress, kRelease, kKey, kWheel, kType };

struct CInputEvent {
  uint32_t ms = 0;
  InputKind kind = InputKind::kMove;
  int x = 0;
  int y = 0;  // the key's code, or the wheel's steps in x
  std::string text;  // typed text, Shift_JIS
};

bool ParseUnsigned(const std::string& text, uint32_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  value = static_cast<uint32_t>(std::stoul(text));
  return true;
}

// Virtual-key names as the key names of Windows, without their VK_ prefix.
const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> kNames = {
      {"RETURN", VK_RETURN}, {"SPACE", VK_SPACE},   {"ESCAPE", VK_ESCAPE}, {"UP", VK_UP},
      {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},   {"TAB", VK_TAB},
      {"BACK", VK_BACK},     {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU},
      {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},     {"HOME", VK_HOME},     {"END", VK_END},
      {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"PAUSE", VK_PAUSE},
  };
  return kNames;
}

// Every key name an input line takes, for the help and for a name it does not know.
std::string KeyNameList() {
  std::string list;
  for (const auto& [name, code] : KeyNames()) list += name + " ";
  return list + "A to Z, 0 to 9, F1 to F24";
}

std::string HelpText() {
  std::ostringstream text;
  text << kUsage << "\n"
       << "Runs the game in GAME_DIR (the folder of its archives) with a headless window on a virtual\n"
          "clock that advances exactly 1000/BaseFPS ms per frame.\n\n"
          "  --script PATH      start on the engine script PATH inside the game's archives (sc/test.txt),\n"
          "                     running its motion Main; without it the first screen is Pavane's\n"
          "  --ms N             end after N ms of the virtual clock (default "
       << kDefaultMs
       << ");\n"
          "                     this and the times below count from the first screen, after the start-up\n"
          "                     check (IsDiagnosis), whose pauses pass on the virtual clock before it\n"
          "  --input FILE       feed the input lines of FILE (below)\n"
          "  --shot MS:OUT.png  write the 800 x 600 back picture after the first frame whose time\n"
          "                     reaches MS, or at the end when MS falls inside the last frame; repeatable\n"
          "  --audio OUT.wav    write the mixed sound as 16-bit stereo WAV at 44100 Hz\n"
          "  --user-data DIR    keep UserData/ in DIR (made when missing) instead of in GAME_DIR, so that\n"
          "                     repeated checks can start from the same files\n"
          "  --date YYYY-MM-DDTHH:MM  the calendar time of the whole run (saved games' dates), so that\n"
          "                     pictures that show a date come out the same in every run\n\n"
          "Input lines (blank lines and lines starting with # are skipped):\n"
          "  MS click X Y       left click at X Y of the 800 x 600 picture, wherever the window shows it\n"
          "  MS rclick X Y      right click at X Y\n"
          "  MS move X Y        move the mouse to X Y\n"
          "  MS press X Y       move the mouse to X Y and press the left button (a drag starts)\n"
          "  MS release X Y     move the mouse to X Y and release the left button (a drag ends)\n"
          "  MS key NAME        press and release a key\n"
          "  MS wheel N         turn the wheel N steps away from the player (negative: towards)\n"
          "  MS type TEXT       type the rest of the line (UTF-8): printable ASCII as typed characters,\n"
          "                     each run of other characters as one finished input-method result\n"
          "Key names: "
       << KeyNameList()
       << "\n\n"
          "Message boxes are printed to stderr as \"box: CAPTION: TEXT\" and answered with their first button.\n\n"
          "Exit codes:\n"
          "  0  the run ended (after --ms, or when the game ended)\n"
          "  2  a command line, input file or output path it cannot take, or a folder without game data\n"
          "  3  a fatal error box was shown\n";
  return text.str();
}

bool KeyCodeFromName(const std::string& name, int& code) {
  const auto found = KeyNames().find(name);
  if (found != KeyNames().end()) {
    code = found->second;
    return true;
  }
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    code = name[0];
    return true;
  }
  uint32_t function = 0;
  if (name.size() >= 2 && name[0] == 'F' && ParseUnsigned(name.substr(1), function) && function >= 1 &&
      function <= 24) {
    code = VK_F1 + static_cast<int>(function) - 1;
    return true;
  }
  return false;
}

bool ParseInputLine(const std::string& line, CInputEvent& event, std::string& problem) {
  std::istringstream words(line);
  std::string ms, kind;
  words >> ms >> kind;
  if (!ParseUnsigned(ms, event.ms)) {
    problem = "a line must start with its time in ms";
    return false;
  }
  static const std::map<std::string, InputKind> kKinds = {{"click", InputKind::kClick},
                                                          {"rclick", InputKind::kRightClick},
                                                          {"move", InputKind::kMove},
                                                          {"press", InputKind::kPress},
                                                          {"release", InputKind::kRelease},
                                                          {"key", InputKind::kKey},
                                                          {"wheel", InputKind::kWheel},
                                                          {"type", InputKind::kType}};
  const auto found = kKinds.find(kind);
  if (found == kKinds.end()) {
    problem = "unknown input \"" + kind + "\"";
    return false;
  }
  event.kind = found->second;
  std::string extra;
  if (event.kind == InputKind::kType) {
    std::getline(words >> std::ws, event.text);
    event.text = Utf8ToSjis(event.text);
    if (event.text.empty()) {
      problem = "type takes its text";
      return false;
    }
    return true;
  }
  if (event.kind == InputKind::kKey) {
    std::string name;
    words >> name;
    if (!KeyCodeFromName(name, event.x)) {
      problem = "unknown key name \"" + name + "\" (key names: " + KeyNameList() + ")";
      return false;
    }
  } else if (event.kind == InputKind::kWheel) {
    if (!(words >> event.x)) {
      problem = "wheel takes its steps";
      return false;
    }
  } else if (!(words >> event.x >> event.y)) {
    problem = kind + " takes X Y";
    return false;
  }
  if (words >> extra) {
    problem = "unexpected \"" + extra + "\"";
    return false;
  }
  return true;
}

bool ReadInputFile(const std::string& path, std::vector<CInputEvent>& events, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << "kvqrun: cannot read the input file " << path << "\n";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    CInputEvent event;
    std::string problem;
    if (!ParseInputLine(line, event, problem)) {
      err << "kvqrun: " << path << ":" << number << ": " << problem << "\n";
      return false;
    }
    events.push_back(event);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const CInputEvent& a, const CInputEvent& b) { return a.ms < b.ms; });
  return true;
}

// A calendar minute, for saved games whose dates must not change from run to run.
bool ParseDate(const std::string& text, CLocalTime& date) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5) return false;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return false;
  date = CLocalTime{year, month, day, hour, minute, 0, 0, 0, 0};
  return true;
}

bool ParseShot(const std::string& text, CShot& shot) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  shot.path = text.substr(colon + 1);
  return ParseUnsigned(text.substr(0, colon), shot.ms);
}

bool ParseOptions(const std::vector<std::string>& args, CRunOptions& options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--script" && hasValue) {
      options.script = args[++i];
    } else if (arg == "--ms" && hasValue) {
      if (!ParseUnsigned(args[++i], options.ms)) {
        err << "kvqrun: --ms takes a whole number of milliseconds\n";
        return false;
      }
    } else if (arg == "--input" && hasValue) {
      options.inputFile = args[++i];
    } else if (arg == "--shot" && hasValue) {
      CShot shot;
      if (!ParseShot(args[++i], shot)) {
        err << "kvqrun: --shot takes MS:OUT.png\n";
        return false;
      }
      options.shots.push_back(shot);
    } else if (arg == "--audio" && hasValue) {
      options.audio = args[++i];
    } else if (arg == "--user-data" && hasValue) {
      options.userData = args[++i];
    } else if (arg == "--date" && hasValue) {
      if (!ParseDate(args[++i], options.date)) {
        err << "kvqrun: --date takes YYYY-MM-DDTHH:MM\n";
        return false;
      }
    } else if (arg.rfind("--", 0) != 0 && options.gameDir.empty()) {
      options.gameDir = arg;
    } else {
      err << "kvqrun: cannot take \"" << arg << "\"\n";
      return false;
    }
  }
  if (options.gameDir.empty()) {
    err << kUsage;
    return false;
  }
  return true;
}

// The program's clock while the runner runs: it moves only when a frame ends or something sleeps.
class CVirtualClock : public IClock {
 public:
  CVirtualClock() : m_previous(SetClockForTest(this)) {}
  ~CVirtualClock() override { SetClockForTest(m_previous); }
  CVirtualClock(const CVirtualClock&) = delete;
  CVirtualClock& operator=(const CVirtualClock&) = delete;
  uint32_t Now() override { return m_now; }
  void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }
  CLocalTime LocalTime() override { return m_date.year != 0 ? m_date : IClock::LocalTime(); }
  void SetDate(const CLocalTime& date) { m_date = date; }

 private:
  uint32_t m_now = 0;
  CLocalTime m_date;
  IClock* m_previous;
};

// What one run shares between the runner's game system and the command.
struct CRunState {
  CRunOptions options;
  std::vector<CInputEvent> events;
  CHeadlessBackend* backend = nullptr;
  CVirtualClock* clock = nullptr;
  // The sound device's output while the game system runs, and where its mix goes.
  CHeadlessSoundOutput* soundOutput = nullptr;
  std::unique_ptr<CWavCapture> capture;
  std::ostream* err = nullptr;
  bool fatalBox = false;
};

// The game system on the virtual clock: each frame ends by taking the shots it
// reached, moving the clock one frame period on and posting the input due by then.
class CRunnerGameSystem : public CGameSystem {
 public:
  explicit CRunnerGameSystem(CRunState& state) : m_state(state) {}

 protected:
  bool Check() override {
    const uint32_t before = m_state.clock->Now();
    const bool passed = CGameSystem::Check();
    m_checkMs = m_state.clock->Now() - before;
    return passed;
  }

  // The engine seeds its random numbers from the clock here: seeded as if the start-up check
  // took no time, a run draws the same numbers with the check on or off.
  void InitDisplay() override {
    CGameSystem::InitDisplay();
    srand(m_state.clock->Now() - m_checkMs);
  }

  // The sound device's time catches up with the start-up check's pauses before the first
  // screen plays anything, and the silence mixed meanwhile is not part of the run.
  void StartFirstScreen() override {
    if (m_state.soundOutput != nullptr) {
      m_state.soundOutput->Pump();
      m_state.soundOutput->ClearCaptured();
    }
    CGameSystem::StartFirstScreen();
  }

  // Times count from the first screen, after the start-up check.
  int MainLoop() override {
    m_start = m_state.clock->Now();
    return CGameSystem::MainLoop();
  }

  void PaceFrame() override {
    TakeShots(m_state.clock->Now() - m_start);
    // The period's fraction carries, so the clock keeps exactly 1000/BaseFPS ms per frame on average.
    const uint32_t fps = static_cast<uint32_t>(GetSystemConfig().GetBaseFPS());
    m_fraction += 1000;
    m_state.clock->Sleep(m_fraction / fps);
    m_fraction %= fps;
    MixSound();
    const uint32_t elapsed = m_state.clock->Now() - m_start;
    while (m_nextEvent < m_state.events.size() && m_state.events[m_nextEvent].ms <= elapsed) {
      Post(m_state.events[m_nextEvent++]);
    }
    if (elapsed >= m_state.options.ms && !m_exitRequested) {
      m_exitRequested = true;
      // No frame follows: shots whose time falls inside the last one take its picture.
      TakeShots(elapsed);
      RequestExit();
    }
  }

 private:
  // The sound plays on the virtual clock: mix what is due by now and keep it when capturing.
  void MixSound() {
    if (m_state.soundOutput == nullptr) return;
    m_state.soundOutput->Pump();
    if (!m_state.capture) return;
    m_state.capture->Append(m_state.soundOutput->GetCaptured());
    m_state.soundOutput->ClearCaptured();
  }

  void TakeShots(uint32_t elapsed) {
    const CImage32* picture = GetDisplay().GetBackPicture();
    for (CShot& shot : m_state.options.shots) {
      if (shot.written || shot.ms > elapsed || picture == nullptr) continue;
      shot.written = true;
      std::vector<uint8_t> png;
      if (EncodePng(picture, png) != kPngOk) {
        *m_state.err << "kvqrun: the picture for " << shot.path << " could not be encoded\n";
        continue;
      }
      try {
        WriteOutputFile(shot.path, png);
      } catch (const std::exception& error) {
        *m_state.err << "kvqrun: " << error.what() << "\n";
      }
    }
  }

  // Input lines give points of the picture: the pointer goes where the window shows that point
  // now, scaled and placed on the screen as in full screen or a window of another size.
  POINT MoveCursor(int x, int y) {
    const POINT client = GetCurrentApplication()->GetMainWindow().PictureToClient(x, y);
    POINT origin{0, 0};
    ScreenToClient(GetMainWindowHandle(), origin);
    m_state.backend->SetCursorPos(POINT{client.x - origin.x, client.y - origin.y});
    m_state.backend->InjectMouse(WM_MOUSEMOVE, client.x, client.y);
    return client;
  }

  void Post(const CInputEvent& event) {
    CHeadlessBackend& backend = *m_state.backend;
    switch (event.kind) {
      case InputKind::kMove:
        MoveCursor(event.x, event.y);
        break;
      case InputKind::kPress: {
        const POINT at = MoveCursor(event.x, event.y);
        backend.InjectMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        break;
      }
      case InputKind::kRelease: {
        const POINT at = MoveCursor(event.x, event.y);
        backend.InjectMouse(WM_LBUTTONUP, at.x, at.y);
        break;
      }
      case InputKind::kClick: {
        const POINT at = MoveCursor(event.x, event.y);
        backend.InjectMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        backend.InjectMouse(WM_LBUTTONUP, at.x, at.y);
        break;
      }
      case InputKind::kRightClick: {
        const POINT at = MoveCursor(event.x, event.y);
        backend.InjectMouse(WM_RBUTTONDOWN, at.x, at.y, MK_RBUTTON);
        backend.InjectMouse(WM_RBUTTONUP, at.x, at.y);
        break;
      }
      case InputKind::kKey:
        backend.InjectMessage(WM_KEYDOWN, static_cast<WPARAM>(event.x), 1);
        backend.InjectMessage(WM_KEYUP, static_cast<WPARAM>(event.x), static_cast<LPARAM>(0xC0000001u));
        break;
      case InputKind::kType: Type(event.text); break;
      case InputKind::kWheel: {
        POINT cursor = backend.GetCursorPos();
        backend.InjectMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, event.x * WHEEL_DELTA), MAKELPARAM(cursor.x, cursor.y));
        break;
      }
    }
  }

  // Single bytes as typed characters; each run of double-byte characters as one composition.
  void Type(const std::string& sjis) {
    CHeadlessBackend& backend = *m_state.backend;
    for (size_t i = 0; i < sjis.size();) {
      const auto byte = static_cast<unsigned char>(sjis[i]);
      if (byte < 0x80) {
        backend.InjectMessage(WM_CHAR, byte, 1);
        ++i;
        continue;
      }
      size_t end = i;
      while (end < sjis.size() && static_cast<unsigned char>(sjis[end]) >= 0x80) end += IsLeadByte(static_cast<unsigned char>(sjis[end])) ? 2 : 1;
      end = std::min(end, sjis.size());
      backend.InjectComposition(sjis.substr(i, end - i));
      i = end;
    }
  }

  CRunState& m_state;
  uint32_t m_checkMs = 0;
  uint32_t m_start = 0;
  uint32_t m_fraction = 0;
  size_t m_nextEvent = 0;
  bool m_exitRequested = false;
};

class CRunnerApplication : public CGameApplication {
 public:
  explicit CRunnerApplication(CRunState& state) : m_state(state) {}

 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override { return std::make_unique<CRunnerGameSystem>(m_state); }

 private:
  CRunState& m_state;
};

// The first button of the box's kind.
int FirstButton(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

// Installs the runner's clock, window and boxes for one run and puts the old ones back.
class CRunEnvironment {
 public:
  explicit CRunEnvironment(CRunState& state) : m_previousBase(GetSystemBaseDirectory()) {
    // The blend operators fill their random table from the generator the game system seeds,
    // once per process. Made before any run, they draw nothing from it while a run goes on, so
    // the weather and the other random effects come out the same in every run of a process.
    GetBlendOp(kBlendNormal);
    auto backend = std::make_unique<CHeadlessBackend>();
    state.backend = backend.get();
    state.clock = &m_clock;
    m_clock.SetDate(state.options.date);
    // Installing a window puts in its own boxes: the ones from before it are the ones to restore.
    m_previousPresenter = SetMessageBoxPresenter(MessageBoxPresenter());
    SetWindowBackend(std::move(backend));
    SetMessageBoxPresenter([&state](const std::string& text, const std::string& caption,
                                                          unsigned type) {
      *state.err << "box: " << SjisToUtf8(caption) << ": " << SjisToUtf8(text) << "\n";
      const std::string detail = DescribeErrorDetail();
      if (!detail.empty()) *state.err << "detail: " << detail << "\n";
      // A box that only reports an error is the last one of the run.
      if ((type & MB_ICONMASK) == MB_ICONERROR && (type & MB_TYPEMASK) == MB_OK) state.fatalBox = true;
      return FirstButton(type);
    });
    // Sound never reaches a card: the device mixes on the virtual clock into memory.
    SetSoundOutputFactory([&state] {
      auto output = std::make_unique<CHeadlessSoundOutput>(kSoundRate, [&state] { return state.clock->Now(); });
      output->SetCapturing(state.capture != nullptr);
      state.soundOutput = output.get();
      return output;
    });
    std::string base = state.options.gameDir;
    if (base.back() != '/') base += '/';
    SetSystemBaseDirectory(base);
    if (!state.options.userData.empty()) SetUserDataDirectory(state.options.userData + "/UserData");
  }
  ~CRunEnvironment() {
    SetUserDataDirectory("");
    SetSoundOutputFactory(nullptr);
    SetWindowBackend(nullptr);
    SetMessageBoxPresenter(m_previousPresenter);
    SetSystemBaseDirectory(m_previousBase);
  }
  CRunEnvironment(const CRunEnvironment&) = delete;
  CRunEnvironment& operator=(const CRunEnvironment&) = delete;

 private:
  CVirtualClock m_clock;
  MessageBoxPresenter m_previousPresenter;
  std::string m_previousBase;
};

// Why the run could not write a file there, or nothing: checked before the run, so that a
// wrong path is a command-line error at once instead of a lost shot at the end.
std::string OutputPathProblem(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return path + " is a folder";
  // The outputs are written beside their target and renamed over it: try that folder.
  CReplacingFile probe;
  if (!probe.OpenSystemPath(path, "wb")) return "cannot write " + path;
  return "";
}

bool CheckOutputPaths(const CRunOptions& options, std::ostream& err) {
  std::vector<std::string> paths;
  for (const CShot& shot : options.shots) paths.push_back(shot.path);
  if (!options.audio.empty()) paths.push_back(options.audio);
  for (const std::string& path : paths) {
    const std::string problem = OutputPathProblem(path);
    if (!problem.empty()) {
      err << "kvqrun: " << problem << "\n";
      return false;
    }
  }
  std::error_code error;
  if (!options.userData.empty() && !std::filesystem::is_directory(options.userData, error) &&
      !std::filesystem::create_directories(options.userData, error)) {
    err << "kvqrun: cannot make the folder " << options.userData << "\n";
    return false;
  }
  return true;
}

// Puts the process's system configuration back as it was when it goes.
class CSystemConfigKeeper {
 public:
  CSystemConfigKeeper() : m_values(GetSystemConfig().GetValues()) {}
  CSystemConfigKeeper(const CSystemConfigKeeper&) = delete;
  CSystemConfigKeeper& operator=(const CSystemConfigKeeper&) = delete;
  ~CSystemConfigKeeper() { GetSystemConfig().SetValues(m_values); }

 private:
  SystemConfigValues m_values;
};

}  // namespace

int RunKvqrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << HelpText();
    return kExitOk;
  }
  // Each run is a run of the game of its own: its records start as a new run finds them (a
  // missing key map or settings file keeps them), the galleries open on their first pages, no
  // box has been answered for the rest of the run yet, no movie has failed to play yet, and the
  // settings its game read are not left to whatever runs next in this process.
  ResetGameRecords();
  ForgetGalleryPages();
  ResetErrorBoxFlags();
  CScenarioFlowScreen::SetMoviesFailed(false);
  CSystemConfigKeeper keptConfig;
  CRunState state;
  state.err = &err;
  if (!ParseOptions(args, state.options, err)) return kExitUsage;
  std::error_code error;
  if (!std::filesystem::is_directory(state.options.gameDir, error)) {
    err << "kvqrun: " << state.options.gameDir << " is no folder\n";
    return kExitUsage;
  }
  if (!state.options.inputFile.empty() && !ReadInputFile(state.options.inputFile, state.events, err)) {
    return kExitUsage;
  }
  if (!CheckOutputPaths(state.options, err)) return kExitUsage;
  if (!state.options.script.empty()) {
    // The script's top-level motion Main runs in place of the first screen.
    const std::string script = state.options.script;
    CGameSystem::SetFirstScreenFactory([script] { return std::make_unique<CScriptScreen>(CFilePath(script), "Main"); });
  } else {
    // The first screen Pavane shows.
    InstallFirstScreen();
  }
  if (!state.options.audio.empty()) {
    state.capture = std::make_unique<CWavCapture>(state.options.audio, kSoundRate);
    if (!state.capture->IsOpen()) {
      err << "kvqrun: cannot write " << state.options.audio << "\n";
      return kExitUsage;
    }
  }
  int started = 0;
  {
    CRunEnvironment environment(state);
    started = RunGameApplication([&state] { return std::make_unique<CRunnerApplication>(state); });
  }
  state.soundOutput = nullptr;
  if (state.capture) {
    const std::string problem = state.capture->Finish();
    if (!problem.empty()) err << "kvqrun: " << problem << "\n";
  }
  CGameSystem::SetFirstScreenFactory(nullptr);
  // A folder without game data: its box said so, and nothing was run or written.
  if (started != 0) return kExitUsage;
  for (const CShot& shot : state.options.shots) {
    if (!shot.written) err << "kvqrun: the run ended before " << shot.ms << " ms; " << shot.path << " not written\n";
  }
  return state.fatalBox ? kExitFatalBox : kExitOk;
}

}  // namespace kvq
