/*
 * Implements command values: building and searching the parameter list, printing, ordering,
 * streaming, and the methods that scripts call on them. C++ code takes parameters out through
 * GetParams, which matches them to requests and passes each match by way of ReadParam to
 * StoreRequestedValue, where the kind is tested and the variable written. Script calls go through
 * one method table, which serves both the type test (GetCommandMethodResultType) and the call
 * itself (CallMethod), so the two cannot disagree about a signature. The program-wide string
 * length limit is also kept here.
 */
#include "script/values/command_value.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "foundation/exception.h"
#include "script/values/builtin_table.h"
#include "script/values/script_containers.h"
#include "script/values/script_errors.h"
#include "script/values/variable_table.h"
#include "script/values/value_record.h"

namespace kvq {

namespace {

constexpr int kCommandValueFile = 20596;
// Fixed report lines of this file.
constexpr int kLineReadParam = 1;
constexpr int kLineGetParams = 2;
constexpr int kLineMissingParam = 3;
constexpr int kLineParamIndex = 4;

// The value kind that a request code reads; 0 for codes that read nothing here.
int32_t RequiredKind(ParamRequestCode code) {
  switch (code) {
    case kParamBool: return kKindBool;
    case kParamInt: return kKindInt;
    case kParamFloat: return kKindFloat;
    case kParamPercent: return kKindPercent;
    case kParamColor: return kKindColor;
    case kParamString: return kKindString;
    case kParamCommand: return kKindCommand;
    default: return kKindNone;
  }
}

// GetItem indexes the vector without a test, so positions that come from scripts have to pass
// through here. With two parameters, 0 and 1 are accepted, while -1 turns into 4294967295 and is
// refused. The cast holds because a CCommandValue stores nothing but CNamedParam items.
const CNamedParam& ParamAt(const CCommandValue& command, int32_t index) {
  // Compared unsigned, so a negative position is out of range as well.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(command.GetCount())) {
    RaiseScriptInternalError(kCommandValueFile, kLineParamIndex);
  }
  return static_cast<const CNamedParam&>(command.GetItem(index));
}

using Arguments = std::vector<CVariant>;

CBuiltinTable<CCommandValue> BuildCommandMethodTable() {
  CBuiltinTable<CCommandValue> table;
  table.Add("Name", {}, kKindString, false,
            [](CVariant& result, CCommandValue& command, const Arguments&) { result.SetString(command.GetName()); });
  table.Add("Param", {kKindString}, kKindVariant, false,
            [](CVariant& result, CCommandValue& command, const Arguments& arguments) {
              // With repeated names this gives the first one; the later ones can still be reached
              // by position through ParamValue.
              const CNamedParam* param = command.FindParam(arguments[0].GetString());
              if (!param) RaiseScriptInternalError(kCommandValueFile, kLineMissingParam);
              result = CVariant(*param->GetValue());
            });
  table.Add("ParamName", {kKindInt}, kKindString, false,
            [](CVariant& result, CCommandValue& command, const Arguments& arguments) {
              result.SetString(ParamAt(command, arguments[0].GetInt()).GetName());
            });
  table.Add("ParamValue", {kKindInt}, kKindVariant, false,
            [](CVariant& result, CCommandValue& command, const Arguments& arguments) {
              result = CVariant(*ParamAt(command, arguments[0].GetInt()).GetValue());
            });
  // The one method flagged true, being the one that changes the command; the others only read it.
  table.Add("Add", {kKindString, kKindVariant}, kKindVoid, true,
            [](CVariant& result, CCommandValue& command, const Arguments& arguments) {
              command.AddParam(arguments[0].GetString(), arguments[1]);
              result = MakeVoidVariant();
            });
  return table;
}

// Built on first use and kept until the program ends.
const CBuiltinTable<CCommandValue>& CommandMethodTable() {
  static const CBuiltinTable<CCommandValue> table = BuildCommandMethodTable();
  return table;
}

}  // namespace

// The output is a float whatever code the caller passes, so a code other than percent is taken as
// kParamFloat. Keeping kParamString, for example, would make StoreRequestedValue write a
// std::string over four bytes.
CParamRequest::CParamRequest(std::string_view name, float& out, ParamRequestCode code)
    : m_code(code == kParamPercent ? kParamPercent : kParamFloat), m_name(name), m_out(&out) {}

void CNamedParam::Serialize(CSerialStream& stream) {
  stream.TransferString(m_name);
  stream.TransferObject(m_value);
}

// CNamedParam has no copy assignment, so the vector cannot be assigned member by member. Building
// a full copy and moving it in avoids that, and a copy that throws leaves this command unchanged.
CCommandValue& CCommandValue::operator=(const CCommandValue& other) {
  if (this != &other) {
    // Parameters are copied, never assigned: a copy of any value succeeds.
    CCommandValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CCommandValue::AddParam(const std::string& name, int32_t value) { m_params.emplace_back(name, MakeIntVariant(value)); }

void CCommandValue::AddParam(const std::string& name, const std::string& value) {
  m_params.emplace_back(name, MakeStringVariant(value));
}

void CCommandValue::AddParam(const std::string& name, const CVariant& value) { m_params.emplace_back(name, value); }

void CCommandValue::AddParam(const std::string& name, CVariant&& value) {
  m_params.emplace_back(name, std::move(value));
}

// A linear search with exact, case-sensitive comparison. The pointer leads into the parameter
// vector, so a later AddParam or ClearParams can invalidate it.
const CNamedParam* CCommandValue::FindParam(const std::string& name) const {
  const auto it = std::find_if(m_params.begin(), m_params.end(),
                               [&name](const CNamedParam& param) { return param.GetName() == name; });
  return it == m_params.end() ? nullptr : &*it;
}

// The outer loop runs over the parameters, not the requests, and this is what gives the
// overwriting rule: for @C(x=1, x=2) and a request for x, the variable becomes 1 and then 2. A
// parameter that no request names is passed over without an error.
void CCommandValue::GetParams(std::initializer_list<CParamRequest> requests) const {
  try {
    for (const CNamedParam& param : m_params) {
      const auto request = std::find_if(requests.begin(), requests.end(),
                                        [&param](const CParamRequest& r) { return r.GetName() == param.GetName(); });
      if (request != requests.end()) ReadParam(*request, *param.GetValue());
    }
  } catch (const CException&) {
    RaiseScriptSyntaxError(kCommandValueFile, kLineGetParams);
  }
}

void CCommandValue::ReadParam(const CParamRequest& request, const CVariant& value) {
  // A refused value has not touched the variable, which still holds what it held before the call.
  if (!StoreRequestedValue(request.GetCode(), request.GetOutput(), value)) {
    RaiseScriptSyntaxError(kCommandValueFile, kLineReadParam);
  }
}

std::string CCommandValue::ToText() const {
  std::string text;
  AppendText(text);
  return text;
}

void CCommandValue::AppendText(std::string& text) const {
  text += "@" + m_name + "(";
  // The separator is empty until the first parameter is written, so a command without parameters
  // prints as @Name().
  const char* separator = "";
  for (const CNamedParam& param : m_params) {
    text += separator;
    text += param.GetName() + "=";
    param.GetValue()->AppendText(text);
    separator = ", ";
  }
  text += ")";
}

bool CCommandValue::operator==(const CCommandValue& other) const {
  if (this == &other) return true;
  // The four-iterator form of std::equal also compares the lengths. Order counts: (a=1, b=2) and
  // (b=2, a=1) are different commands.
  return m_name == other.m_name &&
         std::equal(m_params.begin(), m_params.end(), other.m_params.begin(), other.m_params.end(),
                    [](const CNamedParam& a, const CNamedParam& b) {
                      return a.GetName() == b.GetName() && VariantsEqual(*a.GetValue(), *b.GetValue());
                    });
}

int CCommandValue::Compare(const CCommandValue& other) const {
  if (m_name != other.m_name) return m_name < other.m_name ? -1 : 1;
  // The shorter list sets how far positions are compared. For @C(x=1) against @C(x=1, y=2) there
  // is one common position, it is equal, and the count 1 < 2 gives -1.
  const size_t common = std::min(m_params.size(), other.m_params.size());
  for (size_t i = 0; i < common; ++i) {
    const CNamedParam& a = m_params[i];
    const CNamedParam& b = other.m_params[i];
    if (a.GetName() != b.GetName()) return a.GetName() < b.GetName() ? -1 : 1;
    if (const int order = VariantOrderCompare(*a.GetValue(), *b.GetValue()); order != 0) return order;
  }
  if (m_params.size() == other.m_params.size()) return 0;
  return m_params.size() < other.m_params.size() ? -1 : 1;
}

bool CCommandValue::operator<(const CCommandValue& other) const { return this != &other && Compare(other) < 0; }

bool CCommandValue::operator<=(const CCommandValue& other) const { return this == &other || Compare(other) <= 0; }

void CCommandValue::CallMethod(CVariant& result, const CFunctionCall& call) {
  CommandMethodTable().Call(result, *this, call);
}

void CCommandValue::Serialize(CSerialStream& stream) {
  stream.TransferString(m_name);
  TransferItems(stream, m_params);
}

// The output pointer carries no type, so the caller must pair it with the right code;
// CParamRequest does this through its constructors.
bool StoreRequestedValue(ParamRequestCode code, void* out, const CVariant& value) {
  if (code == kParamAny) {
    *static_cast<CVariant*>(out) = value;
    return true;
  }
  const int32_t kind = RequiredKind(code);
  // Success here does not mean that something was stored: kParamEnd and the codes from 11 on leave
  // the output alone and still give true.
  if (kind == kKindNone) return true;
  // Nothing is converted: an int value offered to a float request is refused, not widened.
  if (!value.GetType().Is(kind)) return false;
  switch (code) {
    case kParamBool: *static_cast<bool*>(out) = value.GetBool(); break;
    case kParamInt: *static_cast<int32_t*>(out) = value.GetInt(); break;
    case kParamFloat:
    case kParamPercent: *static_cast<float*>(out) = static_cast<float>(value.GetDouble()); break;
    case kParamColor: *static_cast<uint32_t*>(out) = value.GetColor(); break;
    case kParamString: *static_cast<std::string*>(out) = value.GetString(); break;
    // Only kParamCommand arrives here, because the other codes with a kind have their own case and
    // those without one have already returned.
    default: *static_cast<CCommandValue*>(out) = value.GetCommand(); break;
  }
  return true;
}

CScriptType GetCommandMethodResultType(const std::string& methodName, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& objectType) {
  return CommandMethodTable().GetSignature(methodName, argumentTypes, &objectType);
}

namespace {

// A local static is built on first use, so the limits can be read even while other files' globals
// are being initialized.
CValueSizeLimits& SizeLimits() {
  static CValueSizeLimits limits;
  return limits;
}

}  // namespace

const CValueSizeLimits& GetValueSizeLimits() { return SizeLimits(); }

void SetValueSizeLimits(const CValueSizeLimits& limits) { SizeLimits() = limits; }

}  // namespace kvq
