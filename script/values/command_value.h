#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/serial_stream.h"
#include "script/values/argument_list.h"
#include "script/values/script_method_target.h"
#include "script/values/variant.h"

namespace kvq {

// What kind of program variable a named parameter is read into. The codes are shared with the
// compiler's argument reader, which alone reads the codes from 11 on.
enum ParamRequestCode : int32_t {
  kParamEnd = 1,
  kParamBool = 2,
  kParamInt = 3,
  kParamFloat = 4,
  kParamPercent = 5,
  kParamColor = 6,
  kParamString = 7,
  kParamCommand = 8,
  kParamAny = 9,
  kParamObjectName = 11,
  kParamSoundChannel = 12,
  kParamObjectNameList = 13,
  kParamSoundChannelList = 14,
  kParamFilePath = 15,
  kParamEasing = 16,
  kParamBlendMode = 17,
  kParamSampling = 18,
};

class CCommandValue;

// One entry of a parameter request: a name and the variable it is read into. The request code
// follows from the variable; a float variable takes kParamFloat or kParamPercent.
class CParamRequest {
 public:
  CParamRequest(std::string_view name, bool& out) : m_code(kParamBool), m_name(name), m_out(&out) {}
  CParamRequest(std::string_view name, int32_t& out) : m_code(kParamInt), m_name(name), m_out(&out) {}
  CParamRequest(std::string_view name, float& out, ParamRequestCode code = kParamFloat);
  CParamRequest(std::string_view name, uint32_t& out) : m_code(kParamColor), m_name(name), m_out(&out) {}
  CParamRequest(std::string_view name, std::string& out) : m_code(kParamString), m_name(name), m_out(&out) {}
  CParamRequest(std::string_view name, CCommandValue& out) : m_code(kParamCommand), m_name(name), m_out(&out) {}
  CParamRequest(std::string_view name, CVariant& out) : m_code(kParamAny), m_name(name), m_out(&out) {}

  ParamRequestCode GetCode() const { return m_code; }
  std::string_view GetName() const { return m_name; }
  void* GetOutput() const { return m_out; }

 private:
  ParamRequestCode m_code;
  std::string_view m_name;
  void* m_out;
};

// A named parameter of a command value: a name and an owned value.
class CNamedParam : public CNamedArgument, public CSerializable {
 public:
  CNamedParam() = default;
  CNamedParam(const std::string& name, const CVariant& value) : m_name(name), m_value(value) {}
  CNamedParam(const std::string& name, CVariant&& value) : m_name(name), m_value(std::move(value)) {}
  CNamedParam(const CNamedParam&) = default;
  CNamedParam(CNamedParam&&) noexcept = default;
  CNamedParam& operator=(const CNamedParam&) = delete;
  CNamedParam& operator=(CNamedParam&&) noexcept = default;
  ~CNamedParam() override = default;

  bool IsExpression() const override { return false; }
  const std::string& GetName() const override { return m_name; }
  const CScriptType& GetType() const override { return m_value.GetType(); }
  const CVariant* GetValue() const override { return &m_value; }
  const CCompiledExpression* GetExpression() const override { return nullptr; }

  void Serialize(CSerialStream& stream) override;

 private:
  std::string m_name;
  CVariant m_value;
};

// A command name with an ordered list of named parameters: the events and commands that scripts
// and nodes exchange. Text form: @Name(p=v, ...).
class CCommandValue : public CArgumentList, public CScriptMethodTarget, public CSerializable {
 public:
  CCommandValue() = default;
  explicit CCommandValue(std::string name) : m_name(std::move(name)) {}
  CCommandValue(const CCommandValue&) = default;
  CCommandValue(CCommandValue&&) noexcept = default;
  CCommandValue& operator=(const CCommandValue& other);
  CCommandValue& operator=(CCommandValue&&) noexcept = default;
  ~CCommandValue() override = default;

  // Appends after the last parameter; a parameter of the same name stays.
  void AddParam(const std::string& name, int32_t value);
  void AddParam(const std::string& name, const std::string& value);
  void AddParam(const std::string& name, const CVariant& value);
  void AddParam(const std::string& name, CVariant&& value);
  void AddParam(const std::string& name, bool value) = delete;  // would silently become an int
  void ClearParams() { m_params.clear(); }
  // The first parameter of that name, or null.
  const CNamedParam* FindParam(const std::string& name) const;

  // Reads every parameter that the requests name into its variable; the first request of a name
  // wins, a later parameter of the same name overwrites an earlier one, and a variable whose name
  // no parameter carries keeps its value (the caller's default). A parameter of the wrong kind
  // ends the program with a syntax error.
  void GetParams(std::initializer_list<CParamRequest> requests) const;
  static void ReadParam(const CParamRequest& request, const CVariant& value);

  std::string ToText() const;
  void AppendText(std::string& text) const;

  bool operator==(const CCommandValue& other) const;
  bool operator!=(const CCommandValue& other) const { return !(*this == other); }
  bool operator<(const CCommandValue& other) const;
  bool operator<=(const CCommandValue& other) const;
  // -1, 0 or 1 over the common positions (name, then value), then by the parameter counts.
  int Compare(const CCommandValue& other) const;

  const std::string& GetName() const override { return m_name; }
  int GetCount() const override { return static_cast<int>(m_params.size()); }
  const CNamedArgument& GetItem(int index) const override { return m_params[static_cast<size_t>(index)]; }

  void CallMethod(CVariant& result, const CFunctionCall& call) override;
  void Serialize(CSerialStream& stream) override;

 private:
  std::string m_name;
  std::vector<CNamedParam> m_params;
};

// Stores a value into a program variable by request code (bool, int, float, percent, color,
// string, command, any). False when the value is not exactly of the code's kind; codes without
// a variable here store nothing.
bool StoreRequestedValue(ParamRequestCode code, void* out, const CVariant& value);

// The result type of a script method called on a command value; the empty type (kind 0) for a
// name that is not a command method. Wrong arguments throw CException_Operate.
CScriptType GetCommandMethodResultType(const std::string& methodName, const std::vector<CScriptType>& argumentTypes,
                                       const CScriptType& objectType);

// Strings built at run time (joined, replaced, escaped) hold at most this many bytes: a script
// that keeps joining a string to itself doubles it.
constexpr size_t kMaxStringLength = size_t{1} << 24;
// The length limit in force: the one above, unless a test that grows strings to the limit sets a
// smaller one to reach it quickly.
struct CValueSizeLimits {
  size_t stringLength = kMaxStringLength;
};
const CValueSizeLimits& GetValueSizeLimits();
void SetValueSizeLimits(const CValueSizeLimits& limits);

}  // namespace kvq
