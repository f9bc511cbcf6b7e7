#include <cstdio>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/token_source.h"
#include "scene/animation_definition.h"
#include "script/values/script_errors.h"
#include "script/values/value_reader.h"

// The animation definition file: "image" and "action" statements, or a bare
// frame list that becomes the repeating action "Main", or both, the list last.
namespace kvq {
namespace {

constexpr int kAnimationParserFile = 20545;

enum ParseLine : int {
  kLineCannotLoad = 48,
  kLineUnknownStatement = 70,
  kLineScriptError = 83,
  kLineMissingPicture = 103,
  kLineImageAgain = 107,
  kLineActionName = 120,
  kLineActionAgain = 124,
  kLineOptionEquals = 143,
  kLineIntervalValue = 148,
  kLineFpsValue = 155,
  kLineRepeatValue = 161,
  kLineUnknownOption = 165,
  kLineOptionName = 170,
  kLineBodyOpen = 177,
  kLineBodyEnds = 182,
  kLineUnknownFrame = 197,
  kLineBodyClose = 201,
  kLineFrameEquals = 229,
  kLineFlipHValue = 233,
  kLineFlipVValue = 238,
  kLineUnknownFrameOption = 242,
  kLineFrameOptionName = 247,
  kLineUnknownImage = 253,
  kLineMainAgain = 337,
  kLineMissingListPicture = 379,
  kLineListImageAgain = 384,
  kLineMarkWord = 406,
  kLineUnknownMark = 454,
};

// The memory the frames of one definition may take: a few words of text ask for billions of
// frames ("blank 2000000000"), which no machine holds. Far beyond any real file.
constexpr size_t kMaxFrameBytes = size_t{1} << 30;
constexpr double kMainInterval = 33.0;

class CDefinitionParser {
 public:
  CDefinitionParser(const std::string& text, const std::string& directory)
      : m_values(text.data(), static_cast<int>(text.size())), m_directory(directory) {}

  std::unique_ptr<CAnimationDefinition> Parse() {
    m_definition = std::make_unique<CAnimationDefinition>();
    std::string token;
    for (int kind = Peek(token); kind != kReadEndOfText; kind = Peek(token)) {
      if (kind != kTokenIdentifier) {
        ParseFrameList();
        break;
      }
      Skip();
      if (token == "image") {
        ParseImage();
      } else if (token == "action") {
        ParseAction();
      } else {
        RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownStatement);
      }
    }
    return std::move(m_definition);
  }

 private:
  CTokenSource& Tokens() { return m_values.GetReader(); }
  int Peek(std::string& token) { return Tokens().PeekToken(token); }
  void Skip() { Tokens().SkipToken(); }

  std::string ReadIdentifier(int line) {
    std::string name;
    if (Tokens().NextToken(name) != kTokenIdentifier) RaiseScriptSyntaxError(kAnimationParserFile, line);
    return name;
  }

  // Whether the next token is the operator; it is taken only when it is.
  bool TakeOperator(const char* op) {
    std::string token;
    if (Peek(token) != kTokenOperator || token != op) return false;
    Skip();
    return true;
  }

  // The file joined to the definition's directory; it must be in the archives.
  CFilePath PicturePath(const std::string& file, int line) {
    CFilePath path(CombinePath(m_directory, file));
    const uint32_t code = CheckArchiveEntry(path);
    if (code != 0) RaiseLoadError(kAnimationParserFile, line, code);
    return path;
  }

  void AddImage(const std::string& name, const std::string& file, int32_t x, int32_t y, int againLine,
                int missingLine) {
    if (m_definition->Images().count(name)) RaiseScriptSyntaxError(kAnimationParserFile, againLine);
    m_definition->Images()[name] = CAnimationImage{PicturePath(file, missingLine), x, y};
  }

  void ParseImage() {
    std::string name, file;
    int32_t x = 0, y = 0;
    m_values.ReadList({name, file, x, y});
    AddImage(name, file, x, y, kLineImageAgain, kLineMissingPicture);
  }

  void ParseAction() {
    const std::string name = ReadIdentifier(kLineActionName);
    if (m_definition->HasAction(name)) RaiseScriptSyntaxError(kAnimationParserFile, kLineActionAgain);
    CAnimationAction action;
    while (TakeOperator(",")) ParseActionOption(action);
    if (!TakeOperator("{")) RaiseScriptSyntaxError(kAnimationParserFile, kLineBodyOpen);
    ParseBody(action);
    m_definition->Actions()[name] = std::move(action);
  }

  int32_t ReadInt(int line) {
    int32_t value = 0;
    if (!m_values.ReadInt(value)) RaiseScriptSyntaxError(kAnimationParserFile, line);
    return value;
  }

  // A rate of 0 or below would leave the player dividing by it.
  int32_t ReadPositiveInt(int line) {
    const int32_t value = ReadInt(line);
    if (value <= 0) RaiseScriptSyntaxError(kAnimationParserFile, line);
    return value;
  }

  void ParseActionOption(CAnimationAction& action) {
    const std::string option = ReadIdentifier(kLineOptionName);
    if (!TakeOperator("=")) RaiseScriptSyntaxError(kAnimationParserFile, kLineOptionEquals);
    if (option == "interval") {
      // A negative interval is the player's to cope with; one of 0 would have it divide by zero.
      action.interval = ReadInt(kLineIntervalValue);
      if (action.interval == 0) RaiseScriptSyntaxError(kAnimationParserFile, kLineIntervalValue);
    } else if (option == "fps") {
      action.interval = static_cast<double>(1000 / ReadPositiveInt(kLineFpsValue));
      // More than 1000 frames a second truncates to no time at all.
      if (action.interval <= 0) RaiseScriptSyntaxError(kAnimationParserFile, kLineFpsValue);
    } else if (option == "repeat") {
      if (!m_values.ReadBool(action.repeat)) RaiseScriptSyntaxError(kAnimationParserFile, kLineRepeatValue);
    } else {
      RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownOption);
    }
  }

  void ParseBody(CAnimationAction& action) {
    std::string token;
    for (;;) {
      const int kind = Peek(token);
      if (kind == kReadEndOfText) RaiseScriptSyntaxError(kAnimationParserFile, kLineBodyEnds);
      if (kind == kTokenOperator && token == "}") {
        Skip();
        return;
      }
      if (kind != kTokenIdentifier) RaiseScriptSyntaxError(kAnimationParserFile, kLineBodyClose);
      Skip();
      if (token == "image") {
        ParseImageFrame(action);
      } else if (token == "blank") {
        Repeat(action, ReadInt(kLineUnknownFrame), false);
      } else if (token == "wait") {
        Repeat(action, ReadInt(kLineUnknownFrame), true);
      } else {
        RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownFrame);
      }
    }
  }

  void ParseImageFrame(CAnimationAction& action) {
    std::string name;
    m_values.ReadList({name});
    if (!m_definition->GetImage(name)) RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownImage);
    bool flipH = false, flipV = false;
    while (TakeOperator(",")) {
      const std::string option = ReadIdentifier(kLineFrameOptionName);
      if (!TakeOperator("=")) RaiseScriptSyntaxError(kAnimationParserFile, kLineFrameEquals);
      if (option == "flip_h") {
        if (!m_values.ReadBool(flipH)) RaiseScriptSyntaxError(kAnimationParserFile, kLineFlipHValue);
      } else if (option == "flip_v") {
        if (!m_values.ReadBool(flipV)) RaiseScriptSyntaxError(kAnimationParserFile, kLineFlipVValue);
      } else {
        RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownFrameOption);
      }
    }
    Append(action, CAnimationFrame(name, flipH, flipV), 1);
  }

  // count copies of the frame, within the memory the definition's frames may take. Failing
  // to hold them is a failure of the parse, not a mistake of the file's words.
  void Append(CAnimationAction& action, const CAnimationFrame& frame, size_t count) {
    const size_t each = sizeof(CAnimationFrame) + frame.GetImage().size();
    if (count > (kMaxFrameBytes - m_frameBytes) / each) RaiseFatalScriptError(kAnimationParserFile, kLineScriptError);
    m_frameBytes += count * each;
    action.frames.insert(action.frames.end(), count, frame);
  }

  // count blank frames, or copies of the last frame (blank ones while there is none); a count
  // of 0 or below adds nothing.
  void Repeat(CAnimationAction& action, int32_t count, bool copyLast) {
    if (count <= 0) return;
    const CAnimationFrame frame = copyLast && !action.frames.empty() ? action.frames.back() : CAnimationFrame();
    Append(action, frame, static_cast<size_t>(count));
  }

  void ParseFrameList() {
    if (m_definition->HasAction("Main")) RaiseScriptSyntaxError(kAnimationParserFile, kLineMainAgain);
    CAnimationAction action;
    action.repeat = true;
    action.interval = kMainInterval;
    std::string token;
    for (int kind = Peek(token); kind != kReadEndOfText; kind = Peek(token)) {
      if (kind == kTokenOperator && token == "#") {
        Skip();
        const std::string mark = ReadIdentifier(kLineMarkWord);
        if (mark == "Blank") {
          Repeat(action, ReadInt(kLineUnknownMark), false);
        } else if (mark == "Interval") {
          Repeat(action, ReadInt(kLineUnknownMark), true);
        } else {
          RaiseScriptSyntaxError(kAnimationParserFile, kLineUnknownMark);
        }
        continue;
      }
      std::string file;
      int32_t x = 0, y = 0;
      m_values.ReadList({file, x, y});
      char name[16];
      std::snprintf(name, sizeof name, "@%04d", static_cast<int>(m_definition->Images().size()));
      AddImage(name, file, x, y, kLineListImageAgain, kLineMissingListPicture);
      Append(action, CAnimationFrame(name, false, false), 1);
    }
    m_definition->Actions()["Main"] = std::move(action);
  }

  CValueReader m_values;
  std::string m_directory;
  std::unique_ptr<CAnimationDefinition> m_definition;
  size_t m_frameBytes = 0;
};

}  // namespace

std::unique_ptr<CAnimationDefinition> ParseAnimationDefinition(const std::string& text, const std::string& directory) {
  return CDefinitionParser(text, directory).Parse();
}

std::unique_ptr<CAnimationDefinition> LoadAnimationDefinition(const CFilePath& path) {
  std::vector<uint8_t> bytes;
  const int code = ReadWholeFile(path, bytes, false);
  if (code != 0) RaiseLoadError(kAnimationParserFile, kLineCannotLoad, static_cast<uint32_t>(code));
  try {
    return ParseAnimationDefinition(std::string(bytes.begin(), bytes.end()), path.GetDirectory());
  } catch (const CException&) {
    // A box already shown for the mistake stays the only one.
    RaiseFatalScriptError(kAnimationParserFile, kLineScriptError);
  }
}

}  // namespace kvq
