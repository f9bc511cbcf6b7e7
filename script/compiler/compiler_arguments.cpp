// The reader of command arguments: request codes, the words of curves, blend modes and sampling.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/easing.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/named_files.h"
#include "foundation/nearest_word.h"
#include "graphics/blend_mode.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompilerArgumentsFile = 20506;
// Fixed report lines of this file.
enum : int {
  kLineUnknownName = 21,
  kLineNoValue = 22,
  kLineArgumentWrongKind = 23,
  kLineBadCode = 24,
  kLineCurve = 25,
  kLineBlend = 26,
  kLineSampling = 27,
  kLineArgumentsAgain = 28,
};

// Names the arguments a command takes, for a report of one it does not take.
template <typename Requests, typename NameOf>
std::string TakenNames(const Requests& requests, NameOf nameOf) {
  std::string names;
  // The comma is put in only from the second name on, so "x" and "y" give "it takes x, y".
  for (const auto& request : requests) names += (names.empty() ? "" : ", ") + SjisToUtf8(std::string(nameOf(request)));
  return names.empty() ? "it takes none" : "it takes " + names;
}

// The simple kind a request code needs; 0 for codes that take any value, -1 for refused codes.
int32_t RequiredKind(int32_t code) {
  switch (code) {
    case kParamBool: return kKindBool;
    case kParamInt: return kKindInt;
    case kParamFloat: return kKindFloat;
    case kParamPercent: return kKindPercent;
    case kParamColor: return kKindColor;
    case kParamCommand: return kKindCommand;
    case kParamAny: return kKindNone;
    // These all arrive as strings; ReadArgumentAs then gives each but the plain string its own
    // check or conversion.
    case kParamString:
    case kParamObjectName:
    case kParamSoundChannel:
    case kParamObjectNameList:
    case kParamSoundChannelList:
    case kParamFilePath:
    case kParamEasing:
    case kParamBlendMode:
    case kParamSampling: return kKindString;
    // A code that is not listed is refused, so a new request code needs a case here and, unless
    // StoreRequestedValue handles it, one in ReadArgumentAs.
    default: return -1;
  }
}

// A name no curve has: how many there are, and those it may have meant.
std::string DescribeUnknownCurve(const std::string& name) {
  const std::vector<std::string> names = EasingNames();
  return QuoteForDetail(name) + " is no curve name: one of the " + std::to_string(names.size()) +
         " curves (Linear, AccSin, ...)" + DidYouMean(name, names);
}

// Below version 500 three modes stand for their older variants.
int32_t RemapOldBlendMode(int32_t mode) {
  switch (mode) {
    case kBlendDodge: return kBlendDodge5;
    case kBlendBurn: return kBlendBurn5;
    case kBlendDifference: return kBlendDifference5;
    default: return mode;
  }
}

}  // namespace

std::string ArgumentSubject(std::string_view argument, const std::string& command) {
  return "the argument \"" + SjisToUtf8(std::string(argument)) + "\" of " + QuoteForDetail(command);
}

// Works on a type rather than a value, so that a check without evaluation can use it for
// expressions whose value is not known.
void CScriptCompiler::CheckArgumentType(int32_t code, const CScriptType& type) {
  const int32_t kind = RequiredKind(code);
  if (kind < 0) RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineBadCode);
  if (kind != kKindNone && !type.Is(kind)) {
    RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineArgumentWrongKind,
                           "expected " + KindWord(kind) + ", not " + KindWord(type.GetKind()));
  }
}

// The code fixes what out must point to, since the casts are unchecked: std::string for names,
// CFilePath for paths, EasingFunction for curves, int32_t for blend modes and uint8_t for
// sampling.
void CScriptCompiler::ReadArgumentAs(int32_t code, void* out, const CVariant& value) {
  CheckArgumentType(code, value.GetType());
  // The names are checked before the second switch writes, so a refused name leaves out unchanged.
  switch (code) {
    case kParamObjectName: CheckObjectName(value.GetString()); break;
    case kParamSoundChannel: CheckChannelName(value.GetString()); break;
    case kParamObjectNameList: CheckNameList(value.GetString()); break;
    case kParamSoundChannelList: CheckChannelList(value.GetString()); break;
    default: break;
  }
  switch (code) {
    case kParamObjectName:
    case kParamSoundChannel:
    case kParamObjectNameList:
    case kParamSoundChannelList: *static_cast<std::string*>(out) = value.GetString(); return;
    case kParamFilePath:
      *static_cast<CFilePath*>(out) = CFilePath(CombinePath(m_currentBasePath, value.GetString()));
      NoteNamedFile(*static_cast<CFilePath*>(out));
      return;
    case kParamEasing: {
      const EasingFunction curve = EasingFromName(value.GetString());
      if (!curve) RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineCurve, DescribeUnknownCurve(value.GetString()));
      *static_cast<EasingFunction*>(out) = curve;
      return;
    }
    case kParamBlendMode: {
      // For kBlendDodge, an owner version of 499 stores kBlendDodge5 and 500 keeps kBlendDodge; a
      // mode outside the three remapped ones is stored alike in both.
      const int32_t mode = BlendModeFromName(value.GetString());
      if (mode == kBlendNone) RaiseScriptInternalError(kCompilerArgumentsFile, kLineBlend);
      *static_cast<int32_t*>(out) = m_ownerVersion < 500 ? RemapOldBlendMode(mode) : mode;
      return;
    }
    case kParamSampling: {
      const std::string& word = value.GetString();
      // The spelling "BieLinear" is the word scripts have to use; altering it would refuse those
      // that do.
      if (word != "Nearest" && word != "BieLinear") {
        RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineSampling,
                               "expected \"Nearest\" or \"BieLinear\", not " + QuoteForDetail(word));
      }
      *static_cast<uint8_t*>(out) = word == "Nearest" ? 0 : 1;
      return;
    }
    default:
      StoreRequestedValue(static_cast<ParamRequestCode>(code), out, value);
      return;
  }
}

void CScriptCompiler::GetArguments(const CArgumentList& arguments, std::initializer_list<CArgumentRequest> requests) {
  // The span covers the list's own array, which lives until the call ends.
  GetArguments(arguments, std::span<const CArgumentRequest>(requests.begin(), requests.size()));
}

// Matches each script argument to a request by name and writes the result straight to the
// request's output. Requests the script does not mention keep their defaults, and if a name stood
// twice, the later value would win. After a failure, the outputs of earlier arguments may already
// be overwritten.
void CScriptCompiler::GetArguments(const CArgumentList& arguments, std::span<const CArgumentRequest> requests) {
  CNameScope scope(this, this);
  try {
    const int count = arguments.GetCount();
    for (int i = 0; i < count; ++i) {
      const CNamedArgument& item = arguments.GetItem(i);
      const CArgumentRequest* match = nullptr;
      for (const CArgumentRequest& request : requests) {
        if (request.GetName() == item.GetName()) {
          match = &request;
          break;
        }
      }
      if (!match) {
        RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineUnknownName,
                               QuoteForDetail(arguments.GetName()) + " takes no argument " +
                                   QuoteForDetail(item.GetName()) + "; " +
                                   TakenNames(requests, [](const CArgumentRequest& r) { return r.GetName(); }));
      }
      // The subject names the argument for errors raised while this item is read; the scope ends
      // with the iteration, so its references to item and arguments stay valid.
      const CErrorSubjectScope subject([&item, &arguments] { return ArgumentSubject(item.GetName(), arguments.GetName()); });
      if (!item.IsExpression()) {
        ReadArgumentAs(match->GetCode(), match->GetOutput(), *item.GetValue());
        continue;
      }
      const CCompiledExpression& expression = *item.GetExpression();
      // In a check, an expression that is not constant is not evaluated: only its type is tested
      // and the output keeps its default. A constant is evaluated as usual. For a curve argument,
      // a literal word is looked up, while a variable is only tested for being a string.
      if (m_checkOnly && !expression.GetRoot()->IsConstant()) {
        CheckArgumentType(match->GetCode(), expression.GetType());
        continue;
      }
      const CVariant value = scope.Evaluate(expression);
      // A missing value has to be stopped here, because a kParamAny request would let it pass the
      // kind check.
      if (value.GetKind() == kKindNone)
        RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineNoValue, "the expression gives no value");
      ReadArgumentAs(match->GetCode(), match->GetOutput(), value);
    }
  } catch (const CException&) {
    // Whatever CException ends the loop, the caller receives a syntax error raised with this line.
    RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineArgumentsAgain);
  }
}

// Hands out the argument expressions themselves: names are matched as in GetArguments, but nothing
// is evaluated and no kind is checked here, so that is left to whoever uses the outputs. An output
// with no matching argument is left as it was.
void CScriptCompiler::GetExpressionArguments(
    const CCommandExpression& call, std::initializer_list<std::pair<std::string_view, CCompiledExpression*>> requests) {
  try {
    for (int i = 0; i < call.GetCount(); ++i) {
      const CNamedArgument& item = call.GetItem(i);
      CCompiledExpression* out = nullptr;
      for (const auto& [name, output] : requests) {
        if (name == item.GetName()) {
          out = output;
          break;
        }
      }
      if (!out) {
        RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineUnknownName,
                               QuoteForDetail(call.GetName()) + " takes no argument " + QuoteForDetail(item.GetName()) +
                                   "; " + TakenNames(requests, [](const auto& r) { return r.first; }));
      }
      *out = *item.GetExpression();
    }
  } catch (const CException&) {
    RaiseScriptSyntaxError(kCompilerArgumentsFile, kLineArgumentsAgain);
  }
}

}  // namespace kvq
