#pragma once

#include <string>
#include <utility>

namespace kvq {

// Base of the engine's exception family: one message and the name of its kind, and for the
// game maker's detail line the reason in plain English (UTF-8), which no box's text shows.
class CException {
 public:
  explicit CException(std::string message = {}) : m_message(std::move(message)) {}
  CException(const CException&) = default;
  CException& operator=(const CException&) = default;
  virtual ~CException() = default;

  virtual std::string GetName() const = 0;
  std::string GetMessage() const { return m_message; }
  const std::string& GetReason() const { return m_reason; }
  void SetReason(std::string reason) { m_reason = std::move(reason); }

 private:
  std::string m_message;
  std::string m_reason;
};

// Throws an exception of the kind, without a message, with the reason.
template <typename Exception>
[[noreturn]] void ThrowWithReason(std::string reason) {
  Exception exception;
  exception.SetReason(std::move(reason));
  throw exception;
}

#define KVQ_DECLARE_EXCEPTION(Class, Name)                         \
  class Class : public CException {                               \
   public:                                                        \
    using CException::CException;                                 \
    std::string GetName() const override { return Name; }         \
  };

KVQ_DECLARE_EXCEPTION(CException_IO, "IOException")
KVQ_DECLARE_EXCEPTION(CException_Internal, "InternalException")
KVQ_DECLARE_EXCEPTION(CException_Movie, "MovieException")
KVQ_DECLARE_EXCEPTION(CException_Operate, "OperateException")
KVQ_DECLARE_EXCEPTION(CException_Variant, "VariantException")
KVQ_DECLARE_EXCEPTION(CException_Sintax, "SintaxException")
KVQ_DECLARE_EXCEPTION(CException_Script, "ScriptException")

#undef KVQ_DECLARE_EXCEPTION

// Ends the program with an exit code where it cannot go on and has said so
// already: the program's entry catches it and returns the code. Not one of
// the family above, so that no handler of theirs keeps the program running.
class CProgramExit {
 public:
  explicit CProgramExit(int code) : m_code(code) {}
  int GetCode() const { return m_code; }

 private:
  int m_code;
};

}  // namespace kvq
